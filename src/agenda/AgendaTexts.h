#pragma once

// Pieces shared by the agenda's texts: the translation lookup, the time of
// day as the rows write it, and minute counts rounded up.

#include "calendar/AgendaEvent.h"
#include "platform/format/CalendarValues.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>

namespace quillet::AgendaTexts {

// The text looked up for translation in the agenda's context; the source text
// itself when there is none.
QString tr(const char* source);
// The plural form of `source` ("%n …") for `count`, with %n replaced by
// `count` in plain decimal digits when there is no translation.
QString tr(const char* source, int count);

// " · ": a blank, U+00B7 MIDDLE DOT, a blank.
inline const QString& middleDot() {
    static const QString dot = QStringLiteral(" \u00B7 ");
    return dot;
}

// Hour (with the locale's AM/PM marker where it uses one) and minute:
// "9:05 AM" in en_US (U+202F before the marker), "09:05" in de_DE.
QString timeOfDay(const QDateTime& t, const format::CalendarContext& calendar);
// The span from `from` to `to` in hours and minutes ("9:00 – 10:30 AM").
QString timeRange(const QDateTime& from, const QDateTime& to, const format::CalendarContext& calendar);
// Weekday, day and month, all wide: "Thursday, March 5".
QString longDate(const QDateTime& t, const format::CalendarContext& calendar);

// The event's last moment, whose day is its last day: a second before the
// end when the end is after the start (an end at midnight does not reach
// into the next day), else the start.
QDateTime lastMoment(const AgendaEvent& event);

using format::minutesRoundedUp;

}  // namespace quillet::AgendaTexts
