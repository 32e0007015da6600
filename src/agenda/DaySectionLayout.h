#pragma once

// Which rows a day section shows, top to bottom, each with its identifier:
// "No events" for an empty day; the all-day events; the overdue group; the
// reminders without a time (or due before the day); then the timed events
// and reminders with the now line among them. The header is not listed.

#include "agenda/NowLine.h"
#include "calendar/AgendaDay.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillet {

// The row identifier of the overdue group's header.
inline constexpr QLatin1String kOverdueRowID{"overdue-reminders"};
// The identifier of the "No events" line (a text, never highlighted).
inline constexpr QLatin1String kNoEventsRowID{"no-events"};

struct DaySectionEntry {
    enum class Kind {
        noEvents,      // the "No events" text
        allDayEvent,   // an AllDayRow
        overdueGroup,  // the OverdueRow header
        reminder,      // a ReminderRow, untimed or timed
        event,         // an EventRow (timed)
        nowLine,       // the NowIndicator
    };

    Kind kind = Kind::noEvents;
    QString id;
    std::optional<AgendaEvent> event;        // allDayEvent, event
    std::optional<AgendaReminder> reminder;  // reminder

    bool operator==(const DaySectionEntry&) const = default;
};

// A row of a day section by its place: its kind and, for an item, its index
// in the day's list of that kind (`allDay`, `timed` or `reminders`; -1 for
// the lines and the overdue group).
struct DaySectionPlace {
    DaySectionEntry::Kind kind = DaySectionEntry::Kind::noEvents;
    qsizetype index = -1;

    bool operator==(const DaySectionPlace&) const = default;
};

namespace DaySection {

QList<DaySectionEntry> entries(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar);

// The rows of `entries` by place, without copying an item.
QList<DaySectionPlace> places(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar);
// The same, with the day's timed order already known (`order` is
// day.timedOrder()).
QList<DaySectionPlace> places(const AgendaDay& day, const QList<AgendaDay::TimedPlace>& order,
                              const QDateTime& now, const format::CalendarContext& calendar);
// How many rows `entries` lists, without putting them in order.
qsizetype rowCount(const AgendaDay& day, const QDateTime& now, const format::CalendarContext& calendar);
// The same for a day known to be, or not to be, the day of `now`.
qsizetype rowCount(const AgendaDay& day, bool isToday);
// The entry at a place of `day` (its item copied).
DaySectionEntry entryAt(const AgendaDay& day, const DaySectionPlace& place);
// The identifier of the row at a place.
QString idAt(const AgendaDay& day, const DaySectionPlace& place);

// The identifiers of the rows a highlight can land on, in the order of
// `entries`: every entry but the "No events" line and the now line.
QStringList itemIDs(const AgendaDay& day);
// Whether itemIDs(day) holds `id`, without building the list.
bool hasItem(const AgendaDay& day, const QString& id);

}  // namespace DaySection

}  // namespace quillet
