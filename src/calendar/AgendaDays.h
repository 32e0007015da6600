#pragma once

// What the views read out of the two day maps: the agenda's days, the events
// of one day, the events that run now or start soon, the next event and the
// meetings that can be joined. Pure functions of the maps, the calendar that
// keyed them and the moment given; they keep nothing, sort no day's list
// (the maps hold each day in display order) and never touch the store.

#include "calendar/AgendaDay.h"
#include "calendar/AgendaEvent.h"
#include "calendar/DayMaps.h"
#include "platform/format/CalendarContext.h"
#include "platform/format/CalendarValues.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace quillet {

// How far ahead an event counts as current: it starts within this many
// seconds, or has started and still runs.
inline constexpr qint64 kCurrentEventLeadSeconds = 600;
// Today and the days after it that the next-event search looks at.
inline constexpr int kNextEventSearchDays = 14;

// One AgendaDay per day, ascending: every day of either map whose key lies
// in `interval` (both ends included), and the day of every extra date whether
// it lies in the interval or has items or not. Each day's all-day and timed
// events keep the map's order; its reminders are the reminder map's list.
QList<AgendaDay> agendaDays(const EventsByDay& events, const RemindersByDay& reminders,
                            const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                            const format::CalendarContext& calendar);
// The same, taking a day's all-day and timed events from `previous` (days
// built before from the map `previousEvents`) wherever the map still holds
// the very list it held then (shared, not merely equal): the days that did
// not change keep their lists, which then compare at once.
QList<AgendaDay> agendaDays(const EventsByDay& events, const RemindersByDay& reminders,
                            const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                            const format::CalendarContext& calendar, const EventsByDay& previousEvents,
                            const QList<AgendaDay>& previous);

// The events filed under the day that holds `date`, or none.
QList<AgendaEvent> eventsOn(const EventsByDay& events, const QDateTime& date, const format::CalendarContext& calendar);

// Timed events of today and tomorrow, neither cancelled nor declined, that
// end after `now` and start at most ten minutes after it; closest start
// first (an event over midnight counts once, in today's place).
QList<AgendaEvent> currentEvents(const EventsByDay& events, const QDateTime& now,
                                 const format::CalendarContext& calendar);

// The first current event; else the first timed event, neither cancelled nor
// declined, that ends after `now`, on today or one of the 13 days after it.
std::optional<AgendaEvent> nextEvent(const EventsByDay& events, const QDateTime& now,
                                     const format::CalendarContext& calendar);

// The current events that carry a meeting link, in the same order.
QList<AgendaEvent> joinableMeetings(const EventsByDay& events, const QDateTime& now,
                                    const format::CalendarContext& calendar);

}  // namespace quillet
