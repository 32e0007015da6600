#pragma once

// The editable copy of one reminder, and the rules by which a reminder's due
// date, kept by the store as date components, becomes an instant and back.
// Pure: nothing here saves. Main thread only.

#include "calendar/EditableFields.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace quillet {

struct ReminderFields {
    // The store's priority numbers: 1 highest, 9 lowest, 0 none.
    enum class Priority { none = 0, low = 9, medium = 5, high = 1 };
    static constexpr std::array<Priority, 4> kAllPriorities = {Priority::none, Priority::low, Priority::medium,
                                                               Priority::high};

    QString title;  // empty when the reminder has none
    QString notes;  // empty when none
    bool hasDate = false;
    bool hasTime = false;
    // The due instant when `hasDate`; otherwise the instant the editor
    // suggests when the user turns the date on (the next full hour).
    QDateTime due;
    QString listID;
    Priority priority = Priority::none;

    // All seven fields, `due` also when there is no date.
    bool operator==(const ReminderFields&) const = default;

    // 1–4 high, 5 medium, 6–9 low, anything else none.
    static Priority priorityFromStore(int priority);

    // The fields of a reminder. `calendar` is Gregorian (the reminder
    // store's); `now` gives the suggested due instant of an undated one.
    static ReminderFields fromStore(const store::StoreReminder& reminder, const format::CalendarContext& calendar,
                                    const QDateTime& now);

    // The store form of `hasDate`, `hasTime` and `due`: none without a date;
    // year, month, day, hour and minute in `calendar`'s zone with a time;
    // year, month and day, floating, without one.
    std::optional<store::DateComponents> dueComponents(const format::CalendarContext& calendar) const;

    // Writes onto `reminder` what differs from `original`: title, notes,
    // list, priority, due date (with its alarm, and a start that would lie
    // after the new due date). A list that is not among `lists` (the
    // writable ones) fails with DestinationError; what was written before
    // stays on `reminder`, nothing after it is written. Nothing is saved.
    store::Expected<void, DestinationError> apply(store::StoreReminder& reminder, const ReminderFields& original,
                                                  const QList<store::StoreCalendar>& lists,
                                                  const format::CalendarContext& calendar) const;
};

size_t qHash(const ReminderFields& fields, size_t seed = 0);
size_t qHash(ReminderFields::Priority priority, size_t seed = 0);

// The instant of due-date components in `calendar` (their own zone when
// they carry one); the start of the day when they have no time. None for
// absent components and components that name no date.
std::optional<QDateTime> dueDate(const std::optional<store::DateComponents>& components,
                                 const format::CalendarContext& calendar);

}  // namespace quillet
