/*
 * Words a day's header relative to a given moment and tells whether the day is empty. The relative
 * names and isToday use the calendar's own day test rather than elapsed hours, so late evening and
 * the next early morning are different days.
 */
#include "agenda/DaySectionTexts.h"

#include "agenda/AgendaTexts.h"
#include "platform/format/DateFormatter.h"

namespace quillet::DaySection {

QString title(const QDateTime& date, const QDateTime& clockNow, const format::CalendarContext& calendar) {
    if (calendar.isInDay(date, clockNow, 0)) return QStringLiteral("Today");
    if (calendar.isInDay(date, clockNow, 1)) return QStringLiteral("Tomorrow");
    if (calendar.isInDay(date, clockNow, -1)) return QStringLiteral("Yesterday");
    return format::formatDate(date, QStringLiteral("EEEE"), calendar);
}

QString subtitle(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar) {
    // With now in December 2026, January 1 gets its year although it may be only a day away.
    const bool sameYear = calendar.isSame(format::Unit::Year, date, now);
    return format::formatDate(date, sameYear ? QStringLiteral("MMMMd") : QStringLiteral("yMMMMd"), calendar);
}

bool isToday(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar) {
    return calendar.isInDay(date, now, 0);
}

bool showsNoEvents(const AgendaDay& day) {
    return day.events.isEmpty() && day.reminders.isEmpty() && day.overdueCount == 0;
}

QString noEventsText() { return AgendaTexts::tr("No events"); }

}  // namespace quillet::DaySection
