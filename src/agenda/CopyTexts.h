#pragma once

// The plain texts put on the clipboard for an event or a reminder. The
// context menus, the rows' drags and the panel's copy command all use these
// functions, so the three always give the same text.

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"
#include "calendar/MeetingLink.h"
#include "platform/format/CalendarContext.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace quillet {

// Lines joined with "\n" (none after the last):
//   the title as stored;
//   the date ("Thursday, March 5"), for a timed event followed by ", " and
//   the time span ("9:00 – 10:30 AM"); a span that ends on a later day
//   names both days in the locale's words ("Thursday, March 5 at 11:00 PM –
//   Friday, March 6 at 1:00 AM"), and an end before the start gives the
//   start time alone;
//   the location, when there is one;
//   the meeting link's address, when there is one.
QString eventDetailsText(const AgendaEvent& event, const format::CalendarContext& calendar);

// Always three lines: the title; "Due " with the wide date, and the time
// when one is set; the list's title, also when it is empty.
QString reminderDetailsText(const AgendaReminder& reminder, const format::CalendarContext& calendar);

// The text of "Copy Meeting Link": the link's full address.
QString meetingLinkText(const MeetingLink& link);

// Replaces the clipboard's contents with `text` and, when given, `url` as a
// URL item. Main thread only.
void copyToPasteboard(const QString& text, const std::optional<QUrl>& url = std::nullopt);

}  // namespace quillet
