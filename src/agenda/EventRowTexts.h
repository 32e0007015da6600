#pragma once

// What the agenda's event rows show: the all-day row's span label, the timed
// row's times, countdown subtitle, status and accessibility texts, its
// dimming, and the join button's presence and prominence. Every function
// takes the moment it is drawn for (`now`, the app model's minute clock).

#include "calendar/AgendaEvent.h"
#include "calendar/MeetingLink.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

namespace quillet {

namespace AllDayRow {

// "all-day" for an event within one day; "day 2/3" on the second of three
// days. The last day is the day of `end` minus a second (an end at midnight
// does not count the next day); `day` is the start of the section's day.
// Days are counted on the calendar, so a day that is 23 or 25 hours long
// counts as one.
QString spanLabel(const AgendaEvent& event, const QDateTime& day, const format::CalendarContext& calendar);

// The row's spoken text: the span label and the title.
QString accessibilityLabel(const AgendaEvent& event, const QDateTime& day, const format::CalendarContext& calendar);

}  // namespace AllDayRow

namespace EventRow {

// The end is at or before `now`.
bool isEnded(const AgendaEvent& event, const QDateTime& now);
// Not all-day, started at or before `now`, and `now` before the end.
bool isRunning(const AgendaEvent& event, const QDateTime& now);

// The time column: the start ("9:00 AM") and the end ("10:30 AM").
QString startTimeText(const AgendaEvent& event, const format::CalendarContext& calendar);
QString endTimeText(const AgendaEvent& event, const format::CalendarContext& calendar);

// The second line, first rule that applies:
//   running                          "Now · 12 min left" (minutes rounded up)
//   starts within the hour           "In 20 min", then " · <location>" when there is one
//   a location that is not the link  the location
//   a meeting link                   the service's name ("Zoom")
//   otherwise                        none
std::optional<QString> subtitle(const AgendaEvent& event, const QDateTime& now);
// The subtitle takes the event's colour (while it runs) instead of the
// secondary style.
bool subtitleUsesEventColor(const AgendaEvent& event, const QDateTime& now);

// "Cancelled", "Declined", "Ended" and the subtitle, those that apply,
// joined with ", "; empty when none does. The row's accessibility value.
QString statusText(const AgendaEvent& event, const QDateTime& now);

// The time span and the title ("9:00 – 10:30 AM, Standup"): the row's
// accessibility label. An end before the start shows the start time alone.
QString labelText(const AgendaEvent& event, const format::CalendarContext& calendar);

// The title is struck through (cancelled, or declined by the user).
bool isStruckThrough(const AgendaEvent& event);
// The content's opacity: 0.5 once the event has ended, else 1.
double contentOpacity(const AgendaEvent& event, const QDateTime& now);

// The moments, in milliseconds since the epoch, between which the values
// above that take `now` can change: they are the same for every `now`
// before the first and for every `now` at or after the second.
std::pair<qint64, qint64> clockSpan(const AgendaEvent& event);

// The row shows a join button: it has a meeting link and has not ended.
bool showsJoinButton(const AgendaEvent& event, const QDateTime& now);
// The row offers the "Join" accessibility action: it has a meeting link,
// ended or not.
bool hasJoinAction(const AgendaEvent& event);
// "Join", the accessibility action's name.
QString joinActionName();

}  // namespace EventRow

namespace JoinButton {

// Prominent while the meeting runs and from ten minutes before its start.
bool isProminent(const AgendaEvent& event, const QDateTime& now);
// "Join", the prominent button's title.
QString title();
// "Join Zoom": the button's hover help and accessibility label.
QString helpText(const MeetingLink& link);
// The symbol of the plain button.
inline constexpr const char* kSymbol = "video.fill";

}  // namespace JoinButton

}  // namespace quillet
