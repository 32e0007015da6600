#include "calendar/AgendaDay.h"

#include <algorithm>

namespace quillet {

namespace {

bool isTimedOnDay(const AgendaReminder& reminder, const QDateTime& dayStart) {
    return reminder.hasDueTime && reminder.due >= dayStart;
}

}  // namespace

QList<AgendaReminder> AgendaDay::untimedReminders() const {
    QList<AgendaReminder> result;
    for (const AgendaReminder& reminder : reminders) {
        if (!isTimedOnDay(reminder, date)) {
            result.append(reminder);
        }
    }
    return result;
}

QList<AgendaItem> AgendaDay::timedItems() const {
    QList<AgendaItem> result;
    result.reserve(timed.size() + reminders.size());
    for (const AgendaEvent& event : timed) {
        result.append(AgendaItem::ofEvent(event));
    }
    for (const AgendaReminder& reminder : reminders) {
        if (isTimedOnDay(reminder, date)) {
            result.append(AgendaItem::ofReminder(reminder));
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const AgendaItem& a, const AgendaItem& b) { return a.time() < b.time(); });
    return result;
}

QList<AgendaItem> AgendaDay::items() const {
    QList<AgendaItem> result;
    for (const AgendaEvent& event : allDay) {
        result.append(AgendaItem::ofEvent(event));
    }
    for (const AgendaReminder& reminder : untimedReminders()) {
        result.append(AgendaItem::ofReminder(reminder));
    }
    result.append(timedItems());
    return result;
}

size_t qHash(const AgendaDay& d, size_t seed) {
    return qHashMulti(seed, d.date, d.allDay, d.timed, d.reminders, d.overdueCount, d.isOverdueCollapsed);
}

}  // namespace quillet
