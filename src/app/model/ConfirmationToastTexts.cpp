/*
 * Builds the toast's strings. A whole confirmation is unpacked into the detailLine overload that
 * takes separate values, so both overloads give the same line for the same item.
 */
#include "app/model/ConfirmationToastTexts.h"

#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace quillet::ConfirmationToast {

namespace {
QString tr(const char* source) { return QCoreApplication::translate("ConfirmationToast", source); }
}  // namespace

QString headline(const QString& title) {
    // One pass of arg(): markers inside the title stay as they are.
    return tr("Added \u201C%1\u201D").arg(title);
}

QString detailLine(const QDateTime& start, bool isAllDay, const std::optional<QString>& listTitle,
                   const format::CalendarContext& calendar) {
    // A present list title ends the work here, so `start` and `isAllDay` do not matter for such an
    // item.
    if (listTitle) return *listTitle;
    QString line = format::formatDate(start, QStringLiteral("EEEEdMMMM"), calendar);
    // The time is formatted on its own, so the separator stays ", " whatever the calendar's
    // locale.
    if (!isAllDay) line += QStringLiteral(", ") + format::formatDate(start, QStringLiteral("jm"), calendar);
    return line;
}

QString detailLine(const QuickEntryConfirmation& confirmation, const format::CalendarContext& calendar) {
    return detailLine(confirmation.start, confirmation.isAllDay, confirmation.listTitle, calendar);
}

QString undoTitle() { return tr("Undo"); }

}  // namespace quillet::ConfirmationToast
