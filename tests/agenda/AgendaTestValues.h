#pragma once

// Dates and calendars shared by the month grid's tests.

#include "calendar/AgendaEvent.h"
#include "platform/format/CalendarContext.h"

#include <QColor>
#include <QDateTime>
#include <QTimeZone>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QDateTime& t, std::ostream* os) { *os << t.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace quillet::test {

inline const QTimeZone& berlinZone() {
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// A wall time in Berlin, the tests' zone.
inline QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlinZone());
}

// en_US in Berlin: weeks start on Sunday.
inline format::CalendarContext sundayCalendar() {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
}

// en_US in Berlin with weeks that start on Monday.
inline format::CalendarContext mondayCalendar() {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"),
                                   format::CalendarSystem::Gregorian, 2);
}

inline AgendaEvent event(const QString& title, const QColor& color, bool cancelled = false) {
    AgendaEvent e;
    e.setId(title);
    e.mutableDetails().title = title;
    e.mutableDetails().color = color;
    e.mutableDetails().isCancelled = cancelled;
    return e;
}

}  // namespace quillet::test
