#pragma once

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaItem.h"
#include "calendar/AgendaReminder.h"

#include <QDateTime>
#include <QList>
#include <span>

namespace quillet {

// One day of the agenda. Its identity is `date`; the day builder fills the
// lists, and the app model sets the two overdue fields for today.
struct AgendaDay {
    QDateTime date;  // the start of the day in the agenda's calendar
    // The day's events in display order, the all-day ones first: the day
    // map's own list, so that a day holds no copy of its events.
    QList<AgendaEvent> events;
    qsizetype allDayCount = 0;  // how many of `events`, from the first, are all-day
    QList<AgendaReminder> reminders;
    int overdueCount = 0;  // overdue reminders gathered under this day
    bool isOverdueCollapsed = false;

    bool operator==(const AgendaDay&) const = default;

    // The all-day events, and the timed ones after them.
    std::span<const AgendaEvent> allDay() const {
        return std::span<const AgendaEvent>(events.constData(), std::size_t(allDayCount));
    }
    std::span<const AgendaEvent> timed() const {
        return std::span<const AgendaEvent>(events.constData() + allDayCount, std::size_t(events.size() - allDayCount));
    }
    qsizetype timedCount() const { return events.size() - allDayCount; }
    // The same as lists of their own, for changing them.
    QList<AgendaEvent> allDayList() const { return events.first(allDayCount); }
    QList<AgendaEvent> timedList() const { return events.sliced(allDayCount); }
    // Makes `events` from the two kinds.
    void setEvents(const QList<AgendaEvent>& allDayEvents, const QList<AgendaEvent>& timedEvents);
    void setAllDay(const QList<AgendaEvent>& allDayEvents) { setEvents(allDayEvents, timedList()); }
    void setTimed(const QList<AgendaEvent>& timedEvents) { setEvents(allDayList(), timedEvents); }

    // A timed item by its place in the day's lists: an index into `timed`,
    // or into `reminders`.
    struct TimedPlace {
        bool isReminder = false;
        qsizetype index = 0;
        bool operator==(const TimedPlace&) const = default;
    };

    // The reminder is listed among the timed items: it has a due time, at
    // or after the start of the day.
    bool isTimed(const AgendaReminder& reminder) const;
    // The reminders listed before the timed items, in their order: those
    // without a due time, and those due before the day began (overdue ones
    // gathered under today, with a time or not).
    QList<AgendaReminder> untimedReminders() const;
    // The places of timedItems(), in its order, without copying an item.
    QList<TimedPlace> timedOrder() const;
    // The time a timed item stands at: an event's start, a reminder's due.
    const QDateTime& timeAt(const TimedPlace& place) const;
    // The timed events, then the timed reminders due at or after the start
    // of the day, sorted by time (start, due). The sort is stable, so at
    // equal times every event comes before every reminder and each kind
    // keeps its given order.
    QList<AgendaItem> timedItems() const;
    // The whole day in display order: all-day events, untimed reminders,
    // timed items.
    QList<AgendaItem> items() const;
};

size_t qHash(const AgendaDay& day, size_t seed = 0);

}  // namespace quillet
