#pragma once

// When the app model's clock ticks next. It ticks at every whole minute, and
// also at the moments when the tray title's countdown or the meeting alert
// of an event changes: a whole number of minutes before or after its start,
// and, while it runs, before its end. For an event that starts and ends on
// whole minutes these come with the whole minutes; one that starts at
// 10:09:07 also gets ticks at 10:07:07, 10:08:07, 10:09:07 and so on, so its
// countdown turns and its alert rises at its own start, not up to a minute
// later.

#include "calendar/DayMaps.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>

namespace quillet {

// How long before its start an event's countdown ticks: the tray title
// names an event from two hours before its start.
inline constexpr qint64 kCountdownLeadMinutes = 120;
// How long after its start: the meeting alert's late form ends 10 minutes in.
inline constexpr qint64 kCountdownTrailMinutes = 10;

// The first moment after `now` when the clock ticks: the next whole minute,
// or sooner the next countdown moment of a timed event of today or tomorrow
// (in `calendar`) that is neither cancelled nor declined and has not ended.
// The countdown moments of an event are start + k minutes for k from −120
// to 10 (the countdown to the start is rounded up, the alert's minutes since
// it are truncated, so both change exactly there); once it has started, its
// end, and 1 ms after end − k minutes for k ≥ 1 (the minutes left are
// truncated, so they drop just after those moments).
QDateTime nextClockTick(const EventsByDay& events, const QDateTime& now, const format::CalendarContext& calendar);

}  // namespace quillet
