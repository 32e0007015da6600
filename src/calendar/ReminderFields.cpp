/*
 * Turns a stored reminder into editable values and writes edited ones back. fromStore resolves the
 * date components to an instant through dueDate, and dueComponents goes the other way. apply
 * compares the edited copy with the original, so that only what changed touches the reminder, and
 * uses both conversions to move the due alarm along with the due date.
 */
#include "calendar/ReminderFields.h"

#include "platform/store/StoreReminder.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstdlib>

namespace quillet {

namespace {

using store::DateComponents;
using store::StoreAlarm;
using store::StoreReminder;

// The start of the wall-clock hour after the one that holds `now`.
QDateTime nextFullHour(const format::CalendarContext& calendar, const QDateTime& now) {
    // At 14:25:30.250 this is (25 * 60 + 30) * 1000 + 250 = 1,530,250 ms, so the hour starts at
    // 14:00 and the result is 15:00. Exactly 14:00 also gives 15:00.
    const format::DateTimeFields f = calendar.fields(now);
    const qint64 intoHour = (qint64(f.minute) * 60 + f.second) * 1000 + now.time().msec();
    const QDateTime hourStart = now.addMSecs(-intoHour);
    return calendar.adding(format::Unit::Hour, 1, hourStart).value_or(now);
}

// Removes the alarms at `when` (less than a second away), from the back so
// that indices hold.
void removeAlarmsAt(StoreReminder& reminder, const QDateTime& when) {
    const std::vector<StoreAlarm>& alarms = reminder.alarms();
    for (int i = int(alarms.size()) - 1; i >= 0; --i) {
        const QDateTime at = alarms[size_t(i)].absoluteDate;
        // Alarms without a valid absolute date stay. A distance of 999 ms still counts as the same
        // moment, 1000 ms does not.
        if (at.isValid() && std::llabs(at.msecsTo(when)) < 1000) reminder.removeAlarm(i);
    }
}

}  // namespace

std::optional<QDateTime> dueDate(const std::optional<DateComponents>& components,
                                 const format::CalendarContext& calendar) {
    if (!components) return std::nullopt;
    format::CalendarContext c = calendar;
    // An invalid zone is ignored and the calendar's own zone applies. Only the copy `c` changes
    // zone.
    if (components->timeZone && components->timeZone->isValid()) {
        c = c.withTimeZone(QString::fromUtf8(components->timeZone->id()));
    }
    const format::CivilDate day{components->year, components->month, components->day};
    if (!components->hasTime()) return c.startOfDay(day);
    // Reading `hour` relies on hasTime() being false when no hour is set. Missing minutes and
    // seconds count as zero, so hour 9 alone means 9:00:00.
    return c.makeDate(day, *components->hour, components->minute.value_or(0), components->second.value_or(0));
}

ReminderFields::Priority ReminderFields::priorityFromStore(int priority) {
    if (priority >= 1 && priority <= 4) return Priority::high;
    if (priority == 5) return Priority::medium;
    if (priority >= 6 && priority <= 9) return Priority::low;
    return Priority::none;
}

ReminderFields ReminderFields::fromStore(const StoreReminder& reminder, const format::CalendarContext& calendar,
                                         const QDateTime& now) {
    ReminderFields fields;
    fields.title = reminder.title();
    fields.notes = reminder.notes();
    fields.listID = reminder.calendarIdentifier();
    fields.priority = priorityFromStore(reminder.priority());
    // Components that name no date end in the other branch too: the reminder then counts as
    // undated, `hasTime` stays false and `due` is only a suggestion.
    if (const std::optional<QDateTime> due = dueDate(reminder.dueDateComponents(), calendar)) {
        fields.hasDate = true;
        fields.hasTime = reminder.dueDateComponents()->hasTime();
        fields.due = *due;
    } else {
        fields.due = nextFullHour(calendar, now);
    }
    return fields;
}

std::optional<DateComponents> ReminderFields::dueComponents(const format::CalendarContext& calendar) const {
    if (!hasDate) return std::nullopt;
    const format::DateTimeFields f = calendar.fields(due);
    DateComponents components;
    components.year = f.year;
    components.month = f.month;
    components.day = f.day;
    if (hasTime) {
        components.hour = f.hour;
        components.minute = f.minute;
        components.timeZone = calendar.timeZone();
    }
    return components;
}

store::Expected<void, DestinationError> ReminderFields::apply(StoreReminder& reminder, const ReminderFields& original,
                                                              const QList<store::StoreCalendar>& lists,
                                                              const format::CalendarContext& calendar) const {
    if (title != original.title) reminder.setTitle(title);
    if (notes != original.notes) reminder.setNotes(nilIfBlank(notes).value_or(QString()));
    if (listID != original.listID) {
        const auto found = std::find_if(lists.begin(), lists.end(),
                                        [this](const store::StoreCalendar& l) { return l.identifier == listID; });
        if (found == lists.end()) return store::Unexpected<DestinationError>(DestinationError{});
        reminder.setCalendarIdentifier(found->identifier);
    }
    // priorityFromStore folds the numbers into four levels, so a stored 3 reads as high. Comparing
    // levels leaves that 3 alone until the level changes; going from high to low writes 9.
    if (priority != original.priority) reminder.setPriority(static_cast<int>(priority));
    // Leaving here keeps the stored components as they are, with their own zone and seconds;
    // dueComponents would write the calendar's zone and no seconds.
    if (hasDate == original.hasDate && hasTime == original.hasTime && due == original.due) return {};

    // Read before the new components are set, because the old due instant is what identifies its
    // alarm. Moving 9:00 to 10:00 removes the alarm at 9:00 and adds one at 10:00, while one at
    // 8:00 stays.
    const std::optional<DateComponents> present = reminder.dueDateComponents();
    if (const std::optional<QDateTime> old = dueDate(present, calendar); old && present->hasTime()) {
        removeAlarmsAt(reminder, *old);
    }
    const std::optional<DateComponents> components = dueComponents(calendar);
    reminder.setDueDateComponents(components);
    if (hasDate) {
        const std::optional<QDateTime> starts = dueDate(reminder.startDateComponents(), calendar);
        if (starts && *starts > due) reminder.setStartDateComponents(components);
        if (hasTime) reminder.addAlarm(StoreAlarm::absolute(due));
    }
    return {};
}

// Qualified because the overloads of this namespace would hide Qt's qHash for int.
size_t qHash(ReminderFields::Priority priority, size_t seed) { return ::qHash(static_cast<int>(priority), seed); }

size_t qHash(const ReminderFields& f, size_t seed) {
    // Hashes the fields that operator== compares. A value that equality ignores must not enter
    // here, or equal fields could hash differently.
    return qHashMulti(seed, f.title, f.notes, f.hasDate, f.hasTime, f.due, f.listID, f.priority);
}

}  // namespace quillet
