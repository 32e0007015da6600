#pragma once

// When something happens, in the words the panel's screens show: a day
// named relative to today (the back title of the detail view and both
// editors), and the two lines of an event's time block: on which day or
// days it lies, and at what times with how it stands to the present.
//
// Pure: every input is passed in. `clockNow` is the clock's present moment
// (relative phrases are computed against it); `now` is the app model's
// current time, renewed each minute, against which an event is running or
// has ended. The fixed words ("Today", "All day · ", "now, ends ", "ended"
// and the others) are not translated; everything else is formatted in the
// calendar's locale.
//
// All-day events arrive from the store with their end at 23:59:59 of their
// last day; an end at the following midnight is read the same way.

#include "calendar/AgendaEvent.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>

namespace quillet {

// "Today", "Tomorrow", "Yesterday"; else the wide weekday ("Thursday") when
// the day lies at most six days away (counted between the starts of the
// days); else day and abbreviated month ("Mar 17", "17. März"), no weekday
// and no year.
QString relativeDayLabel(const QDateTime& date, const QDateTime& clockNow, const format::CalendarContext& calendar);

// A one-day event: its full date ("Thursday, March 5, 2026"). An event over
// several days: the days from the first to the last, abbreviated and without
// the year ("Thu, Mar 5 – Sat, Mar 7"). An event that ends before it starts
// is shown as a one-day event on its start.
QString dateLine(const AgendaEvent& event, const format::CalendarContext& calendar);

// A timed event: its times ("9:00 – 10:30 AM"), " · ", then its status:
// "now, ends " and the end's relative phrase while it runs, "ended" once
// its end has passed, else the start's relative phrase ("in 2 hours"). An
// all-day event: "All day · " and the status, which is never "now, ends ".
// A timed event that ends before it starts shows its start time alone.
QString timeLine(const AgendaEvent& event, const QDateTime& now, const QDateTime& clockNow,
                 const format::CalendarContext& calendar);

}  // namespace quillet
