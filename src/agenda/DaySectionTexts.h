#pragma once

// The header of a day in the agenda list, and its "No events" line.

#include "calendar/AgendaDay.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>

namespace quillet::DaySection {

// "Today", "Tomorrow" or "Yesterday" (fixed English words) when `date` lies
// on that day relative to `clockNow`, the clock's present moment; otherwise
// the wide weekday name ("Thursday").
QString title(const QDateTime& date, const QDateTime& clockNow, const format::CalendarContext& calendar);

// Day of the month and wide month name ("March 5"), with the year added
// ("March 5, 2027") when `date` lies in another year than `now`.
QString subtitle(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar);

// `date` lies on the day of `now`: the title is drawn red and the now line
// may show.
bool isToday(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar);

// Nothing to list: no all-day or timed events, no reminders, no overdue
// group.
bool showsNoEvents(const AgendaDay& day);
// "No events", looked up for translation.
QString noEventsText();

}  // namespace quillet::DaySection
