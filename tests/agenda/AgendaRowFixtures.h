#pragma once

// Events, reminders and days for the agenda rows' tests: en_US in
// Europe/Berlin, where 29 March 2026 has 23 hours and 25 October 2026 has 25.

#include "calendar/AgendaDay.h"
#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"
#include "platform/format/CalendarContext.h"

#include <QColor>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

namespace quillet::test {

inline const format::CalendarContext& rowCalendar() {
    static const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return calendar;
}

// A wall time in Berlin (never one that a change of clocks skips).
inline QDateTime wall(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

// The start of a day in Berlin.
inline QDateTime dayStart(int year, int month, int day) {
    return *rowCalendar().startOfDay(format::CivilDate{year, month, day});
}

inline AgendaEvent timedEvent(const QString& title, const QDateTime& start, const QDateTime& end) {
    AgendaEvent event;
    event.mutableDetails().eventIdentifier = QStringLiteral("cal/") + title;
    event.mutableDetails().title = title;
    event.start = start;
    event.end = end;
    event.occurrenceDate = start;
    event.mutableDetails().calendarID = QStringLiteral("cal");
    event.mutableDetails().color = QColor(Qt::blue);
    return event;
}

inline AgendaEvent timedEvent(const QString& title, const QDateTime& start, qint64 minutes) {
    return timedEvent(title, start, start.addSecs(minutes * 60));
}

// An all-day event from the start of `first` to the start of the day `days`
// later.
inline AgendaEvent allDayEvent(const QString& title, const format::CivilDate& first, int days) {
    const QDateTime start = *rowCalendar().startOfDay(first);
    const QDateTime end = *rowCalendar().startOfDay(*rowCalendar().addingDays(first, days));
    AgendaEvent event = timedEvent(title, start, end);
    event.mutableDetails().isAllDay = true;
    return event;
}

inline MeetingLink zoomLink() {
    return MeetingLink{MeetingLink::Service::zoom, QUrl(QStringLiteral("https://zoom.us/j/123456?pwd=a%20b"))};
}

inline AgendaReminder reminder(const QString& title, const QDateTime& due, bool hasDueTime,
                               const QString& listTitle = QStringLiteral("Errands")) {
    AgendaReminder r;
    r.id = QStringLiteral("list/") + title;
    r.title = title;
    r.due = due;
    r.hasDueTime = hasDueTime;
    r.listTitle = listTitle;
    r.color = QColor(Qt::red);
    return r;
}

}  // namespace quillet::test
