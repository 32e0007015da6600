#pragma once

// What one row of the agenda list shows: a day's header, or a row of its
// section (the "No events" line, an all-day event, the overdue group, a
// reminder, a timed event or the now line), with every text it draws.
//
// A row is built from its day and its place in the day's section, at the
// moment it is drawn for. Its values split in two: those that follow the
// moment and the reminders' completion (`momentValues`), and the rest, which
// depend only on the item, its day and the calendar; the list model compares
// the first part to find the rows a clock tick changes, without formatting a
// time.

#include "agenda/DaySectionLayout.h"
#include "calendar/AgendaDay.h"
#include "platform/format/CalendarContext.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace quillet {

struct AgendaListRow {
    enum class Kind {
        dayHeader,
        noEvents,
        allDayEvent,
        overdueGroup,
        reminder,
        event,
        nowLine,
    };

    Kind kind = Kind::dayHeader;
    // Unique within the list: "day:<ms>" for a header, "<rowID>@day:<ms>"
    // for the other rows (an item is listed at most once a day).
    QString key;
    // The identifier that the highlight and "scroll to row" use; empty for a
    // header.
    QString rowID;
    QDateTime day;  // the start of the section's day

    QString title;           // day title, item title, overdue count text, "No events"
    QString subtitle;        // day subtitle, the item's second line (may be empty)
    QString timeText;        // start time, reminder time, all-day span label
    QString endTimeText;     // a timed event's end
    QString statusText;      // accessibility value
    QString accessibleName;  // accessibility label
    QColor color;            // the item's calendar or list colour
    bool isToday = false;    // header: the title is red
    double opacity = 1.0;
    bool isStruckThrough = false;
    bool subtitleIsAccented = false;  // event colour (running) or red (overdue reminder)
    bool showsJoinButton = false;
    bool isJoinProminent = false;
    bool isOverdue = false;
    bool isCollapsed = false;  // the overdue group
    bool isCompleted = false;  // a reminder that lingers after it was completed
    bool isRunning = false;    // a timed event that has started and not ended
    bool hasJoinAction = false;   // an event with a meeting link, ended or not
    QString joinHelpText;         // "Join Zoom"
    QString accessibilityHint;    // a reminder's: what its default action does
    QString completionHelpText;   // the completion circle's hover help
    double chevronRotation = 0;   // the overdue group's chevron, in degrees

    bool operator==(const AgendaListRow&) const = default;

    // The header of `day`: its title follows `clockNow`, the clock's present
    // moment ("Today", "Tomorrow", "Yesterday"), its colour and subtitle the
    // model's minute clock `now`.
    static AgendaListRow header(const AgendaDay& day, const QDateTime& now, const QDateTime& clockNow,
                                const format::CalendarContext& calendar);
    // The row at `place` of `day`'s section, drawn at `now`; a reminder is
    // drawn completed when `isCompleted`.
    static AgendaListRow entry(const AgendaDay& day, const DaySectionPlace& place, const QDateTime& now,
                               const format::CalendarContext& calendar, bool isCompleted);
    // The values of `entry` that follow `now` and `isCompleted`, the others
    // left as a new row has them (a row without such values is its kind
    // alone). Two rows of equal items on the same day show the same as long
    // as these agree.
    static AgendaListRow momentValues(const AgendaDay& day, const DaySectionPlace& place, const QDateTime& now,
                                      const format::CalendarContext& calendar, bool isCompleted);
};

}  // namespace quillet
