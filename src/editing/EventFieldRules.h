#pragma once

// The rules that keep an edited event's start, end and all-day flag
// consistent, applied when a control writes one of them. `calendar` is the
// user's; a day start is its start of the day that holds a date. Pure
// functions: each returns the fields after the change.

#include "calendar/EditableFields.h"
#include "platform/format/CalendarContext.h"

#include <optional>

namespace quillet {

struct EventFieldRules {
    // The new start; a timed event keeps its length (a non-positive one
    // counts as 0); an all-day event keeps its number of days, its end
    // the day start of the new start plus that many days.
    static EventFields withStart(const EventFields& fields, const QDateTime& start,
                                 const format::CalendarContext& calendar);
    // The later of the start and the new end.
    static EventFields withEnd(const EventFields& fields, const QDateTime& end);
    // The new all-day flag; the alerts are emptied either way. On: the
    // start and end go to their day starts, the end to the start when its
    // day start is not after it. Off: the start becomes 09:00 of its day
    // (the next existing time when 09:00 is skipped, the day start when no
    // such time can be made), the end the start plus `defaultMinutes`
    // (60 when none or not above 0).
    static EventFields withAllDay(const EventFields& fields, bool isAllDay, const format::CalendarContext& calendar,
                                  std::optional<qint64> defaultMinutes);
};

}  // namespace quillet
