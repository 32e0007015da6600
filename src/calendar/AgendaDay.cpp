/*
 * Arranges one day's events and reminders for display. Events share one list with the all-day ones
 * in front and a count marking the split, while reminders are sorted into timed and untimed on
 * each call. The timed part is ordered through small index records first, and the items are built
 * from that order afterwards.
 */
#include "calendar/AgendaDay.h"

#include <algorithm>

namespace quillet {

// The list and the count must change together, since the count is what tells all-day events from
// timed ones.
void AgendaDay::setEvents(const QList<AgendaEvent>& allDayEvents, const QList<AgendaEvent>& timedEvents) {
    events = allDayEvents + timedEvents;
    allDayCount = allDayEvents.size();
}

// A reminder with a due time from before this day counts as untimed, so it is listed ahead of the
// timed items instead of being sorted among them.
bool AgendaDay::isTimed(const AgendaReminder& reminder) const {
    return reminder.hasDueTime && reminder.due >= date;
}

QList<AgendaReminder> AgendaDay::untimedReminders() const {
    QList<AgendaReminder> result;
    for (const AgendaReminder& reminder : reminders) {
        if (!isTimed(reminder)) {
            result.append(reminder);
        }
    }
    return result;
}

QList<AgendaDay::TimedPlace> AgendaDay::timedOrder() const {
    QList<TimedPlace> result;
    const std::span<const AgendaEvent> timedEvents = timed();
    result.reserve(qsizetype(timedEvents.size()) + reminders.size());
    for (qsizetype i = 0; i < qsizetype(timedEvents.size()); ++i) {
        // Event indexes count from the first timed event, not from the start of `events`; reminder
        // indexes below refer to the full `reminders` list, untimed ones included. timeAt and
        // timedItems rely on both.
        result.append({false, i});
    }
    for (qsizetype i = 0; i < reminders.size(); ++i) {
        if (isTimed(reminders[i])) {
            result.append({true, i});
        }
    }
    // Stability settles ties: events were appended first, so an event and a reminder both at 10:00
    // keep the event ahead, and equal times within one kind keep their list order.
    std::stable_sort(result.begin(), result.end(),
                     [this](const TimedPlace& a, const TimedPlace& b) { return timeAt(a) < timeAt(b); });
    return result;
}

// Returns a reference into this day's own lists, so it must not be kept across a change to them.
const QDateTime& AgendaDay::timeAt(const TimedPlace& place) const {
    return place.isReminder ? reminders[place.index].due : timed()[std::size_t(place.index)].start;
}

QList<AgendaItem> AgendaDay::timedItems() const {
    QList<AgendaItem> result;
    const QList<TimedPlace> order = timedOrder();
    result.reserve(order.size());
    for (const TimedPlace& place : order) {
        result.append(place.isReminder ? AgendaItem::ofReminder(reminders[place.index])
                                       : AgendaItem::ofEvent(timed()[std::size_t(place.index)]));
    }
    return result;
}

QList<AgendaItem> AgendaDay::items() const {
    QList<AgendaItem> result;
    for (const AgendaEvent& event : allDay()) {
        result.append(AgendaItem::ofEvent(event));
    }
    for (const AgendaReminder& reminder : untimedReminders()) {
        result.append(AgendaItem::ofReminder(reminder));
    }
    result.append(timedItems());
    return result;
}

size_t qHash(const AgendaDay& d, size_t seed) {
    // The split count is hashed too, because the same events divided differently make a different
    // day.
    return qHashMulti(seed, d.date, d.events, d.allDayCount, d.reminders, d.overdueCount, d.isOverdueCollapsed);
}

}  // namespace quillet
