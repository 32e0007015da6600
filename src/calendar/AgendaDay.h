#pragma once

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaItem.h"
#include "calendar/AgendaReminder.h"

#include <QDateTime>
#include <QList>

namespace quillet {

// One day of the agenda. Its identity is `date`; the day builder fills the
// lists, and the app model sets the two overdue fields for today.
struct AgendaDay {
    QDateTime date;  // the start of the day in the agenda's calendar
    QList<AgendaEvent> allDay;
    QList<AgendaEvent> timed;
    QList<AgendaReminder> reminders;
    int overdueCount = 0;  // overdue reminders gathered under this day
    bool isOverdueCollapsed = false;

    bool operator==(const AgendaDay&) const = default;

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
