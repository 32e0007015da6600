#include "agenda/MonthHeader.h"

#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace quillet {

MonthHeader MonthHeader::make(const QDateTime& displayedMonth, const format::CalendarContext& calendar) {
    if (!displayedMonth.isValid()) return {};
    return {format::formatDate(displayedMonth, QStringLiteral("MMMM"), calendar),
            format::formatDate(displayedMonth, QStringLiteral("y"), calendar)};
}

QString MonthHeader::previousMonthHelp() { return QStringLiteral("Previous Month"); }
QString MonthHeader::nextMonthHelp() { return QStringLiteral("Next Month"); }
QString MonthHeader::todayTitle() { return QCoreApplication::translate("MonthGridView", "Today"); }
// The panel's Today shortcut is Ctrl+T on this desktop, so the tooltip
// names that key.
QString MonthHeader::todayTooltip() {
    return QCoreApplication::translate("MonthGridView", "Go to today (Ctrl+T)");
}

}  // namespace quillet
