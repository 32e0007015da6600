/*
 * Lays out a day's rows as light places first and turns them into identifiers or full entries only
 * when asked. places decides the order, while entryAt and idAt resolve a place against the day it
 * came from, so a place must not outlive a change to that day's lists. rowCount, itemIDs and
 * hasItem reach their answers without calling places, so a change to which rows are listed has to
 * be made in them too.
 */
#include "agenda/DaySectionLayout.h"

#include "agenda/DaySectionTexts.h"

#include <algorithm>

namespace quillet::DaySection {

namespace {

using Kind = DaySectionEntry::Kind;

// Returns a reference to a static string, built once, so it stays valid after the call. Item kinds
// must not be passed: they would fall to the default and get the now line's identifier.
const QString& lineID(Kind kind) {
    static const QString noEvents(kNoEventsRowID);
    static const QString overdue(kOverdueRowID);
    static const QString now(kNowRowID);
    switch (kind) {
    case Kind::noEvents: return noEvents;
    case Kind::overdueGroup: return overdue;
    default: return now;
    }
}

// The rows above the timed part: the all-day events, the overdue group and
// the reminders without a time.
void appendLeadingPlaces(QList<DaySectionPlace>& result, const AgendaDay& day) {
    for (qsizetype i = 0; i < day.allDayCount; ++i) result.append({Kind::allDayEvent, i});
    if (day.overdueCount > 0) result.append({Kind::overdueGroup, -1});
    // The index is the position in the whole reminders list, not among the untimed ones, because
    // entryAt looks it up there.
    for (qsizetype i = 0; i < day.reminders.size(); ++i)
        if (!day.isTimed(day.reminders[i])) result.append({Kind::reminder, i});
}

}  // namespace

QList<DaySectionPlace> places(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order, const QDateTime& now,
                              const format::CalendarContext& calendar) {
    QList<DaySectionPlace> result;
    if (showsNoEvents(day)) {
        result.append({Kind::noEvents, -1});
        return result;
    }
    // Room for the most rows possible: all events and reminders, plus one overdue header and one
    // now line.
    result.reserve(day.events.size() + 1 + day.reminders.size() + 1);
    appendLeadingPlaces(result, day);
    const std::optional<qsizetype> line = nowLinePosition(day, order, now, calendar);
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The position counts timed items above the line: with three items, position 2 puts it
        // between the second and the third. An empty optional equals no index, so no line is
        // added.
        if (line == i) result.append({Kind::nowLine, -1});
        const AgendaDay::TimedPlace& place = order[i];
        result.append({place.isReminder ? Kind::reminder : Kind::event, place.index});
    }
    // The loop ends before this position, so a line below the last timed item, with nothing left
    // to precede, is added here.
    if (line == order.size()) result.append({Kind::nowLine, -1});
    return result;
}

QList<DaySectionPlace> places(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    return places(day, day.timedOrder(), now, calendar);
}

qsizetype rowCount(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    return rowCount(day, isToday(day.date, now, calendar));
}

qsizetype rowCount(const AgendaDay& day, bool isToday) {
    if (showsNoEvents(day)) return 1;
    // The timed events are counted first; the reminders are searched only when there are none.
    const bool hasTimedItems = day.timedCount() > 0 || std::any_of(day.reminders.begin(), day.reminders.end(),
                                                                   [&](const AgendaReminder& r) { return day.isTimed(r); });
    // Every reminder is listed once, timed or not; the line only on today
    // and only among timed items.
    const bool hasLine = hasTimedItems && isToday;
    // Today with two all-day events, three timed ones, an overdue group and two reminders gives 5
    // + 1 + 2 + 1 = 9. Without timed events or timed reminders the line drops out, so two all-day
    // events alone give 2.
    return day.events.size() + (day.overdueCount > 0 ? 1 : 0) + day.reminders.size() +
           (hasLine ? 1 : 0);
}

// The index is not checked here, so the place must come from this same day. Its kind selects the
// list: index 0 means the first all-day event for one kind and the first timed event for another.
DaySectionEntry entryAt(const AgendaDay& day, const DaySectionPlace& place) {
    switch (place.kind) {
    case Kind::allDayEvent: return {place.kind, day.allDay()[place.index].id(), day.allDay()[place.index], std::nullopt};
    case Kind::event: return {place.kind, day.timed()[place.index].id(), day.timed()[place.index], std::nullopt};
    case Kind::reminder:
        return {place.kind, day.reminders[place.index].id, std::nullopt, day.reminders[place.index]};
    default: return {place.kind, lineID(place.kind), std::nullopt, std::nullopt};
    }
}

QString idAt(const AgendaDay& day, const DaySectionPlace& place) {
    switch (place.kind) {
    case Kind::allDayEvent: return day.allDay()[place.index].id();
    case Kind::event: return day.timed()[place.index].id();
    case Kind::reminder: return day.reminders[place.index].id;
    default: return lineID(place.kind);
    }
}

QList<DaySectionEntry> entries(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar) {
    QList<DaySectionEntry> result;
    const QList<DaySectionPlace> rows = places(day, now, calendar);
    result.reserve(rows.size());
    for (const DaySectionPlace& place : rows) result.append(entryAt(day, place));
    return result;
}

// Leaves out the now line by walking timedOrder directly, and so needs no clock. An empty day
// gives an empty list, since the \"No events\" row is added only by places.
QStringList itemIDs(const AgendaDay& day) {
    QStringList ids;
    QList<DaySectionPlace> leading;
    appendLeadingPlaces(leading, day);
    for (const DaySectionPlace& place : leading) ids << idAt(day, place);
    for (const AgendaDay::TimedPlace& place : day.timedOrder())
        ids << (place.isReminder ? day.reminders[place.index].id : day.timed()[place.index].id());
    return ids;
}

bool hasItem(const AgendaDay& day, const QString& id) {
    // Every reminder is listed, timed or not.
    const bool holdsEvent = std::any_of(day.events.begin(), day.events.end(),
                                        [&id](const AgendaEvent& event) { return event.hasId(id); });
    const bool holdsReminder = std::any_of(day.reminders.begin(), day.reminders.end(),
                                           [&id](const AgendaReminder& reminder) { return reminder.id == id; });
    return holdsEvent || holdsReminder ||
           (day.overdueCount > 0 && id == kOverdueRowID);
}

}  // namespace quillet::DaySection
