/*
 * Builds a day's menu entries from one formatted date, so both titles name the day alike.
 */
#include "agenda/DayMenu.h"

#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace quillet::DayMenu {

QString dateText(const QDateTime& day, const format::CalendarContext& calendar) {
    return format::formatDate(day, QStringLiteral("MMMMd"), calendar);
}

QList<DayMenuItem> items(const QDateTime& day, CalendarAccess reminderAccess, const format::CalendarContext& calendar) {
    const QString date = dateText(day, calendar);
    QList<DayMenuItem> out{{QCoreApplication::translate("MonthGridView", "New Event on %1").arg(date), false}};
    // Any other access value leaves the event item alone. The true flag is what tells the reminder
    // item from the event item.
    if (reminderAccess == CalendarAccess::granted) {
        out.append({QCoreApplication::translate("MonthGridView", "New Reminder on %1").arg(date), true});
    }
    return out;
}

}  // namespace quillet::DayMenu
