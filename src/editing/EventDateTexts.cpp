/*
 * Turns an event's start and end into display strings, keeping no state and reading no clock of
 * its own. Both lines first settle where the event ends: the time line compares against the
 * exclusive end, while the date line uses the last moment, so that an all-day event's closing
 * midnight does not add a day. Running and ended are judged against `now`; relative phrases and
 * day names count from `clockNow`.
 */
#include "editing/EventDateTexts.h"

#include "platform/format/DateFormatter.h"
#include "platform/format/DateIntervalFormatter.h"
#include "platform/format/RelativeDateFormatter.h"

namespace quillet {

namespace {

// The end as an exclusive moment: an all-day event ends at the start of the
// day after its last one, whether the store gave 23:59:59 of the last day or
// that midnight itself.
QDateTime exclusiveEnd(const AgendaEvent& event, const format::CalendarContext& calendar) {
    // An all-day end that is already a midnight is exclusive as it stands; moving it on would
    // lengthen the event by a day.
    if (!event.isAllDay() || calendar.startOfDay(event.end) == event.end) return event.end;
    // 23:59:59 on March 5 becomes 00:00 on March 6. Without a next day from the calendar, adding
    // one second reaches the same moment for such an end.
    return calendar.startOfNextDay(event.end).value_or(event.end.addSecs(1));
}

// The event's last moment: its end, or for an all-day event one second
// before its exclusive end.
QDateTime lastMoment(const AgendaEvent& event, const format::CalendarContext& calendar) {
    const QDateTime end = exclusiveEnd(event, calendar);
    // Back from 00:00 on March 6 to 23:59:59 on March 5, which keeps a one-day event within one
    // day for dateLine.
    return event.isAllDay() ? end.addSecs(-1) : end;
}

QString relativePhrase(const QDateTime& date, const QDateTime& clockNow, const format::CalendarContext& calendar) {
    return format::RelativeDateFormatter(format::RelativePresentation::Named, format::RelativeUnitsStyle::Wide,
                                         calendar)
        .format(date, clockNow);
}

}  // namespace

QString relativeDayLabel(const QDateTime& date, const QDateTime& clockNow, const format::CalendarContext& calendar) {
    if (calendar.isInDay(date, clockNow, 0)) return QStringLiteral("Today");
    if (calendar.isInDay(date, clockNow, 1)) return QStringLiteral("Tomorrow");
    if (calendar.isInDay(date, clockNow, -1)) return QStringLiteral("Yesterday");
    const int days = calendar.civilDaysBetween(clockNow, date);
    // Seven days away would carry today's own weekday name, so six is the limit; qAbs applies it
    // to past days as well.
    if (qAbs(days) <= 6) return format::formatDate(date, QStringLiteral("EEEE"), calendar);
    return format::formatDate(date, QStringLiteral("MMMd"), calendar);
}

QString dateLine(const AgendaEvent& event, const format::CalendarContext& calendar) {
    const QDateTime last = lastMoment(event, calendar);
    // The order is tested first so that a reversed pair never reaches the interval formatter.
    if (last < event.start || calendar.isSame(format::Unit::Day, event.start, last))
        return format::formatDate(event.start, QStringLiteral("yMMMMEEEEd"), calendar);
    return format::formatDateInterval(event.start, last, QStringLiteral("EEEdMMM"), calendar);
}

QString timeLine(const AgendaEvent& event, const QDateTime& now, const QDateTime& clockNow,
                 const format::CalendarContext& calendar) {
    const QDateTime end = exclusiveEnd(event, calendar);
    QString status;
    // The start counts as inside and the end as outside: at 10:00 an event from 9:00 to 10:00 has
    // ended. An all-day event under way fails this test and the next, so it gets its start's
    // phrase.
    if (!event.isAllDay() && event.start <= now && end > now)
        status = QStringLiteral("now, ends ") + relativePhrase(end, clockNow, calendar);
    else if (end <= now)
        status = QStringLiteral("ended");
    else
        status = relativePhrase(event.start, clockNow, calendar);

    if (event.isAllDay()) return QStringLiteral("All day \u00B7 ") + status;
    const QString times = end < event.start
                              ? format::formatDate(event.start, QStringLiteral("jm"), calendar)
                              : format::formatDateInterval(event.start, end, QStringLiteral("jm"), calendar);
    return times + QStringLiteral(" \u00B7 ") + status;
}

}  // namespace quillet
