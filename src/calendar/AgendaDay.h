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

    // The reminders listed before the timed items, in their order: those
    // without a due time, and those due before the day began (overdue ones
    // gathered under today, with a time or not).
    QList<AgendaReminder> untimedReminders() const;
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
