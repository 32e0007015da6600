/*
 * Builds the rows of the agenda list as plain values, from a day, its events and its reminders.
 * `header` makes a day's title row, `entry` a complete row for one place of the day's section, and
 * `momentValues` the same place with just the values that can change while the items stay equal.
 * The last two share their helpers, so a full row and the copy used for comparing are computed
 * alike. Nothing is kept between calls: fresh texts mean building the row again.
 */
#include "agenda/AgendaListRow.h"

#include "agenda/DaySectionTexts.h"
#include "agenda/EventRowTexts.h"
#include "agenda/NowLine.h"
#include "agenda/OverdueGroup.h"
#include "agenda/ReminderRowTexts.h"

namespace quillet {

namespace {

using Kind = AgendaListRow::Kind;

// "day:<ms>", or "<rowID>@day:<ms>", built at its exact size: an identifier
// may share the storage of many others, and appending to it would copy that
// whole block.
QString rowKey(const QString& rowID, const QDateTime& day) {
    const QString ms = QString::number(day.toMSecsSinceEpoch());
    QString key;
    key.reserve(rowID.size() + 5 + ms.size() + (rowID.isEmpty() ? 0 : 1));
    if (!rowID.isEmpty()) key.append(rowID).append(QLatin1Char('@'));
    key.append(QLatin1String("day:")).append(ms);
    return key;
}

// There is no `default`, so that a compiler can warn when a new entry kind is left out; the return
// after the switch answers for a value outside the enumeration. `dayHeader` has no counterpart
// here, as headers are not entries of a section.
Kind kindOf(DaySectionEntry::Kind kind) {
    switch (kind) {
    case DaySectionEntry::Kind::noEvents: return Kind::noEvents;
    case DaySectionEntry::Kind::allDayEvent: return Kind::allDayEvent;
    case DaySectionEntry::Kind::overdueGroup: return Kind::overdueGroup;
    case DaySectionEntry::Kind::reminder: return Kind::reminder;
    case DaySectionEntry::Kind::event: return Kind::event;
    case DaySectionEntry::Kind::nowLine: return Kind::nowLine;
    }
    return Kind::noEvents;
}

// Holds the event values that are read against `now`. `fillEvent` and `momentValues` both come
// through here, so a new value that follows the clock belongs here: set in `fillEvent` alone, it
// would be missing from the comparison and its change would go unnoticed.
void fillEventMoment(AgendaListRow& row, const AgendaEvent& event, const QDateTime& now) {
    row.subtitle = EventRow::subtitle(event, now).value_or(QString());
    row.subtitleIsAccented = EventRow::subtitleUsesEventColor(event, now);
    row.statusText = EventRow::statusText(event, now);
    row.opacity = EventRow::contentOpacity(event, now);
    row.showsJoinButton = EventRow::showsJoinButton(event, now);
    // Tests the button first, so a row without a join button is not marked prominent, whatever
    // `isProminent` would answer.
    row.isJoinProminent = row.showsJoinButton && JoinButton::isProminent(event, now);
    row.isRunning = EventRow::isRunning(event, now);
}

void fillEvent(AgendaListRow& row, const AgendaEvent& event, const QDateTime& now,
               const format::CalendarContext& calendar) {
    row.title = event.title();
    row.color = event.color();
    row.timeText = EventRow::startTimeText(event, calendar);
    row.endTimeText = EventRow::endTimeText(event, calendar);
    row.accessibleName = EventRow::labelText(event, calendar);
    row.isStruckThrough = EventRow::isStruckThrough(event);
    row.hasJoinAction = EventRow::hasJoinAction(event);
    // Without a meeting link the help text stays empty; the test also guards the dereference.
    if (event.meetingLink()) row.joinHelpText = JoinButton::helpText(*event.meetingLink());
    fillEventMoment(row, event, now);
}

// Takes `day` because the label is made for one day of the event's span, and takes no `now`:
// nothing here follows the clock, which is why `momentValues` leaves an all-day row at its kind.
void fillAllDay(AgendaListRow& row, const AgendaEvent& event, const QDateTime& day,
                const format::CalendarContext& calendar) {
    row.title = event.title();
    row.color = event.color();
    row.timeText = AllDayRow::spanLabel(event, day, calendar);
    row.accessibleName = AllDayRow::accessibilityLabel(event, day, calendar);
}

void fillReminderMoment(AgendaListRow& row, const AgendaReminder& reminder, const QDateTime& day,
                        const QDateTime& now, const format::CalendarContext& calendar, bool isCompleted) {
    row.isCompleted = isCompleted;
    row.accessibilityHint = ReminderRow::accessibilityHint(isCompleted);
    row.completionHelpText = ReminderRow::completionHelpText(isCompleted);
    // Must run before the next line, which reads `row.isOverdue` to choose the subtitle's colour.
    row.isOverdue = ReminderRow::isOverdue(reminder, isCompleted, now, calendar);
    row.subtitleIsAccented = ReminderRow::isSubtitleRed(reminder, row.isOverdue, day);
    row.statusText = ReminderRow::accessibilityValue(isCompleted);
}

void fillReminder(AgendaListRow& row, const AgendaReminder& reminder, const QDateTime& day, const QDateTime& now,
                  const format::CalendarContext& calendar, bool isCompleted) {
    row.title = reminder.title;
    row.color = reminder.color;
    row.timeText = ReminderRow::timeText(reminder, day, calendar).value_or(QString());
    row.subtitle = ReminderRow::subtitle(reminder, day, calendar);
    row.accessibleName = ReminderRow::accessibilityLabel(reminder, day, calendar);
    fillReminderMoment(row, reminder, day, now, calendar, isCompleted);
}

// The rows whose every value is cheap and fixed by the day alone.
void fillLine(AgendaListRow& row, const AgendaDay& day) {
    // The caller sets `row.kind` first, since it alone selects the values. The overdue group reads
    // `day`, so folding it shows up in `momentValues` as a different `isCollapsed`, without any
    // change of the clock.
    switch (row.kind) {
    case Kind::noEvents:
        row.title = DaySection::noEventsText();
        break;
    case Kind::overdueGroup:
        row.title = OverdueRow::countText(day.overdueCount);
        row.isCollapsed = day.isOverdueCollapsed;
        row.statusText = OverdueRow::accessibilityValue(day.isOverdueCollapsed);
        row.chevronRotation = OverdueRow::chevronRotation(day.isOverdueCollapsed);
        break;
    case Kind::nowLine:
        row.accessibleName = NowIndicator::accessibilityLabel();
        break;
    default:
        break;
    }
}

}  // namespace

AgendaListRow AgendaListRow::header(const AgendaDay& day, const QDateTime& now, const QDateTime& clockNow,
                                    const format::CalendarContext& calendar) {
    AgendaListRow row;
    row.kind = Kind::dayHeader;
    row.key = rowKey(QString(), day.date);
    row.day = day.date;
    // Two clocks meet in one row: when `clockNow` and `now` lie on either side of midnight, the
    // title can already follow the new day while the subtitle and `isToday` still follow the old
    // one.
    row.title = DaySection::title(day.date, clockNow, calendar);
    row.subtitle = DaySection::subtitle(day.date, now, calendar);
    row.accessibleName = row.title + QStringLiteral(", ") + row.subtitle;
    row.isToday = DaySection::isToday(day.date, now, calendar);
    return row;
}

// `place` has to come from the layout of this same `day`: its kind picks the list and its index is
// used there as it stands. With kind `event` and index 2 the row shows `day.timed()[2]`; a place
// from another day could show the wrong item or reach past the end.
AgendaListRow AgendaListRow::entry(const AgendaDay& day, const DaySectionPlace& place, const QDateTime& now,
                                   const format::CalendarContext& calendar, bool isCompleted) {
    AgendaListRow row;
    row.kind = kindOf(place.kind);
    row.rowID = DaySection::idAt(day, place);
    row.key = rowKey(row.rowID, day.date);
    row.day = day.date;
    switch (row.kind) {
    case Kind::allDayEvent:
        fillAllDay(row, day.allDay()[place.index], day.date, calendar);
        break;
    case Kind::event:
        fillEvent(row, day.timed()[place.index], now, calendar);
        break;
    case Kind::reminder:
        fillReminder(row, day.reminders[place.index], day.date, now, calendar, isCompleted);
        break;
    default:
        fillLine(row, day);
        break;
    }
    return row;
}

// The result has no key, row identifier or day, so it is to be compared with another result of
// this method and not with a row from `entry`. Completing a reminder flips `isCompleted`, so the
// two results differ even at the same `now`.
AgendaListRow AgendaListRow::momentValues(const AgendaDay& day, const DaySectionPlace& place, const QDateTime& now,
                                          const format::CalendarContext& calendar, bool isCompleted) {
    AgendaListRow row;
    row.kind = kindOf(place.kind);
    switch (row.kind) {
    case Kind::event:
        fillEventMoment(row, day.timed()[place.index], now);
        break;
    case Kind::reminder:
        fillReminderMoment(row, day.reminders[place.index], day.date, now, calendar, isCompleted);
        break;
    case Kind::allDayEvent:
        break;
    default:
        fillLine(row, day);
        break;
    }
    return row;
}

}  // namespace quillet
