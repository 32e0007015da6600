/*
 * Lookups go through Qt's translator under one shared context, while date texts hand the formatter
 * a skeleton of the wanted fields, not a fixed pattern, together with the caller's calendar.
 */
#include "agenda/AgendaTexts.h"

#include "platform/format/DateFormatter.h"
#include "platform/format/DateIntervalFormatter.h"

#include <QCoreApplication>

namespace quillet::AgendaTexts {

namespace {
constexpr const char* kContext = "Agenda";
}  // namespace

QString tr(const char* source) { return QCoreApplication::translate(kContext, source); }

QString tr(const char* source, int count) { return QCoreApplication::translate(kContext, source, nullptr, count); }

QString timeOfDay(const QDateTime& t, const format::CalendarContext& calendar) {
    return format::formatDate(t, QStringLiteral("jm"), calendar);
}

QString timeRange(const QDateTime& from, const QDateTime& to, const format::CalendarContext& calendar) {
    return format::formatDateInterval(from, to, QStringLiteral("jm"), calendar);
}

QString longDate(const QDateTime& t, const format::CalendarContext& calendar) {
    return format::formatDate(t, QStringLiteral("EEEEdMMMM"), calendar);
}

// An event from 22:00 to midnight yields 23:59:59 of its first day; one whose end equals or
// precedes its start yields the start.
QDateTime lastMoment(const AgendaEvent& event) {
    return event.end > event.start ? event.end.addSecs(-1) : event.start;
}

}  // namespace quillet::AgendaTexts
