#pragma once

// The texts of the draft preview: the date line, the alert line, and what
// the card says to assistive technology.

#include <QString>

#include "calendar/EventDraft.h"
#include "platform/format/CalendarContext.h"

namespace quillet::DraftPreviewTexts {

// The date line of `draft`, shown as a reminder or as an event. The day
// text is the abbreviated weekday, day and month ("Fri, Mar 6"), the time
// text hour and minute ("1:00 PM"), in `calendar`'s locale and zone:
//   reminder, undated      "No date"
//   reminder, all-day      the day text
//   reminder, timed        day " · " time
//   event, all-day         day " · All day" (one day), else the interval of
//                          the days ("Fri, Mar 6 – Sun, Mar 8")
//   event, timed           day " · " start "–" end when the event ends on its
//                          start's day (an end at midnight counts), else
//                          day " " start " – " end day " " end
// An all-day event whose end lies before its start shows as one day.
QString dateText(const EventDraft& draft, bool isReminder, const format::CalendarContext& calendar);

// "Alert 10 min before".
QString alertText(int minutesBefore);

// The card as one accessibility element: its name is the rows it shows, in
// their order, joined by ", " ("Lunch, Fri, Mar 13 · 1:00 PM–2:00 PM,
// Café Blau, Alert 15 min before"); an empty location or alert is left
// out. Its description is what the marker shows: "Reminder" or "Event".
QString accessibleName(const QString& title, const QString& dateText, const QString& location,
                       const QString& alertText);
QString accessibleDescription(bool isReminder);

}  // namespace quillet::DraftPreviewTexts
