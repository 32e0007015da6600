/*
 * Passes QML calls on to the DateTimeChips functions with the calendar fetched anew on each call,
 * after catching invalid dates.
 */
#include "editing/DateTimeChipsSingleton.h"

#include "editing/DateTimeChips.h"

namespace quillet {

QString DateTimeChipsSingleton::dayLabel(const QDateTime& date, const QDateTime& now) const {
    if (!date.isValid()) return {};
    // Without a valid current time the date is compared with itself, so the label leaves out the
    // year.
    return DateTimeChips::dayLabel(date, now.isValid() ? now : date, format::CalendarContext::current());
}

QString DateTimeChipsSingleton::timeLabel(const QDateTime& date) const {
    if (!date.isValid()) return {};
    return DateTimeChips::timeLabel(date, format::CalendarContext::current());
}

QDateTime DateTimeChipsSingleton::pickDay(const QDateTime& current, const QDateTime& pickedDay) const {
    if (!pickedDay.isValid()) return current;
    return DateTimeChips::pickDay(current, pickedDay, format::CalendarContext::current());
}

}  // namespace quillet
