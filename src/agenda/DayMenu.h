#pragma once

// The context menu of a day of the month grid: a new event on that day and,
// with access to reminders, a new reminder.

#include "calendar/CalendarAccess.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quillet {

struct DayMenuItem {
    QString title;  // "New Event on March 5"
    bool isReminder = false;

    bool operator==(const DayMenuItem&) const = default;
};

namespace DayMenu {

// The day as the menu names it: day of the month and wide month name in the
// user's locale ("March 5", "5. März").
QString dateText(const QDateTime& day, const format::CalendarContext& calendar);

// The items in menu order; the reminder item only while `reminderAccess` is
// granted.
QList<DayMenuItem> items(const QDateTime& day, CalendarAccess reminderAccess, const format::CalendarContext& calendar);

}  // namespace DayMenu

}  // namespace quillet
