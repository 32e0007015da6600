/*
 * Turns the two day maps into what the views show, from whole agenda days down to the single next
 * event. Lookups by date go through startOfDay, so they find a list only under a key that is the
 * start of a day in the same calendar. The queries build on one another: eventsOn feeds
 * currentEvents, which supplies joinableMeetings and the first choice of nextEvent. Nothing is
 * kept between calls, so a caller who wants unchanged days to keep their lists hands the earlier
 * map and days back in.
 */
#include "calendar/AgendaDays.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace quillet {

namespace {

bool lies(const QDateTime& key, const format::DateInterval& interval) {
    return key >= interval.start && key <= interval.end;
}

// A timed event that is not cancelled, not declined and still running at
// `now` or later.
bool isUpcomingTimed(const AgendaEvent& event, const QDateTime& now) {
    return !event.isAllDay() && !event.isCancelled() && !event.isDeclinedByMe() && event.end > now;
}

// The day takes the map's list, whose all-day events come first; a list in
// another order (a map built by hand) is put in that order first.
void takeEvents(const QList<AgendaEvent>& events, AgendaDay& day) {
    const auto isAllDay = [](const AgendaEvent& e) { return e.isAllDay(); };
    // Tested on the const list, so that one already in order is shared with the map and not
    // copied.
    if (std::is_partitioned(events.begin(), events.end(), isAllDay)) {
        day.events = events;
    } else {
        day.events = events;
        // The non-const begin() detaches the day's list first, so the reordering leaves the map's
        // list as it was.
        std::stable_partition(day.events.begin(), day.events.end(), isAllDay);
    }
    // The count doubles as the index where timed() begins, which holds only because the all-day
    // events now come first.
    day.allDayCount = std::count_if(day.events.cbegin(), day.events.cend(), isAllDay);
}

QDateTime dayAfter(const QDateTime& today, qint64 days, const format::CalendarContext& calendar) {
    return calendar.adding(format::Unit::Day, days, today).value_or(QDateTime());
}

}  // namespace

QList<AgendaDay> agendaDays(const EventsByDay& events, const RemindersByDay& reminders,
                            const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                            const format::CalendarContext& calendar) {
    // With no previous days there is nothing to reuse, so each list goes through takeEvents.
    return agendaDays(events, reminders, interval, extraDays, calendar, {}, {});
}

QList<AgendaDay> agendaDays(const EventsByDay& events, const RemindersByDay& reminders,
                            const format::DateInterval& interval, const QList<QDateTime>& extraDays,
                            const format::CalendarContext& calendar, const EventsByDay& previousEvents,
                            const QList<AgendaDay>& previous) {
    QList<QDateTime> keys;
    QSet<QDateTime> seen;
    // A day found in both maps, or also among the extra dates, gets one entry.
    const auto add = [&](const QDateTime& key) {
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.append(key);
        }
    };
    for (auto it = events.keyBegin(); it != events.keyEnd(); ++it) {
        if (lies(*it, interval)) add(*it);
    }
    for (auto it = reminders.keyBegin(); it != reminders.keyEnd(); ++it) {
        if (lies(*it, interval)) add(*it);
    }
    for (const QDateTime& date : extraDays) {
        // Brought to the start of its day to meet the map's key: an extra date at 15:30 and that
        // day's key give one day, not two.
        add(calendar.startOfDay(date));
    }
    // The keys were gathered from three sources in turn, so the ascending order is made here.
    std::sort(keys.begin(), keys.end());

    // Holds pointers into `previous`, which must stay unchanged while the days are built.
    QHash<qint64, const AgendaDay*> before;
    before.reserve(previous.size());
    for (const AgendaDay& day : previous) before.insert(day.date.toMSecsSinceEpoch(), &day);

    QList<AgendaDay> days;
    days.reserve(keys.size());
    for (const QDateTime& key : keys) {
        AgendaDay day;
        day.date = key;
        const auto list = events.constFind(key);
        if (list != events.constEnd()) {
            const auto then = previousEvents.constFind(key);
            const AgendaDay* built = before.value(key.toMSecsSinceEpoch());
            // The same address and size mean the same shared storage. `previousEvents` still holds
            // a reference to it, so it cannot have been changed in place or freed and reused
            // since.
            if (built && then != previousEvents.constEnd() && then->constData() == list->constData() &&
                then->size() == list->size()) {
                // The built list may be a reordered copy of the map's, so it must be taken
                // together with its own count.
                day.events = built->events;
                day.allDayCount = built->allDayCount;
            } else {
                takeEvents(*list, day);
            }
        }
        day.reminders = reminders.value(key);
        days.append(std::move(day));
    }
    return days;
}

QList<AgendaEvent> eventsOn(const EventsByDay& events, const QDateTime& date, const format::CalendarContext& calendar) {
    if (!date.isValid()) return {};
    return events.value(calendar.startOfDay(date));
}

QList<AgendaEvent> currentEvents(const EventsByDay& events, const QDateTime& now,
                                 const format::CalendarContext& calendar) {
    const QDateTime today = calendar.startOfDay(now);
    QDateTime tomorrow = dayAfter(today, 1, calendar);
    // Without a valid next day, `tomorrow` equals `today` and the second lookup is skipped.
    if (!tomorrow.isValid()) tomorrow = today;

    QList<AgendaEvent> candidates = eventsOn(events, today, calendar);
    if (tomorrow != today) candidates += eventsOn(events, tomorrow, calendar);

    QList<AgendaEvent> current;
    QSet<QString> seen;
    for (const AgendaEvent& event : candidates) {
        const QString id = event.id();
        if (seen.contains(id)) continue;
        // Recorded before the filter, so an event filed under both days is judged once.
        seen.insert(id);
        // The difference is negative for an event that has started, so it passes. At 10:00:00 a
        // start at 10:10:00 gives 600000 ms and still counts; one millisecond later does not.
        if (isUpcomingTimed(event, now) && now.msecsTo(event.start) <= kCurrentEventLeadSeconds * 1000) {
            current.append(event);
        }
    }
    // Sorted by distance in either direction: at 10:00 an event starting at 10:05 comes before one
    // that began at 9:30. At equal distances the map's order stands, today before tomorrow.
    std::stable_sort(current.begin(), current.end(), [&now](const AgendaEvent& a, const AgendaEvent& b) {
        return std::abs(now.msecsTo(a.start)) < std::abs(now.msecsTo(b.start));
    });
    return current;
}

std::optional<AgendaEvent> nextEvent(const EventsByDay& events, const QDateTime& now,
                                     const format::CalendarContext& calendar) {
    const QList<AgendaEvent> current = currentEvents(events, now, calendar);
    if (!current.isEmpty()) return current.first();

    const QDateTime today = calendar.startOfDay(now);
    // Today is searched again for events too far ahead to be current, such as one at 11:00 when it
    // is 10:00. The first match in the map's order wins.
    for (int k = 0; k < kNextEventSearchDays; ++k) {
        const QDateTime day = k == 0 ? today : dayAfter(today, k, calendar);
        if (!day.isValid()) continue;
        for (const AgendaEvent& event : eventsOn(events, day, calendar)) {
            if (isUpcomingTimed(event, now)) return event;
        }
    }
    return std::nullopt;
}

QList<AgendaEvent> joinableMeetings(const EventsByDay& events, const QDateTime& now,
                                    const format::CalendarContext& calendar) {
    QList<AgendaEvent> meetings;
    for (const AgendaEvent& event : currentEvents(events, now, calendar)) {
        if (event.meetingLink()) meetings.append(event);
    }
    return meetings;
}

}  // namespace quillet
