/*
 * Gives the quick-entry tests fixed inputs and readable failure messages. One half builds a
 * calendar, wall times and recognisers whose answers are settled in advance, so no result depends
 * on the machine's clock or zone. The other half holds the PrintTo overloads GoogleTest picks up
 * when an expectation fails; those for whole results and drafts pass their fields on to the
 * overloads for strings, times and optionals.
 */
#pragma once

// Shared fixtures of the quick-entry tests: a calendar in Berlin (en_US), a
// pinned "now", scripted date recognisers and readable printing.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <ostream>

#include "calendar/EventDraft.h"
#include "platform/format/CalendarContext.h"
#include "quickentry/DateTextParser.h"

namespace quillet::test {

// Built on first use and kept for the whole run, so the returned reference stays valid.
inline const format::CalendarContext& berlin() {
    static const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return calendar;
}

// A wall time in Berlin.
inline QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // The zone supplies the offset for the date: noon on 4 March is 11:00 UTC, noon on 1 July is
    // 10:00 UTC.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

// Wednesday 4 March 2026, 10:00:40 in Berlin.
inline QDateTime pinnedNow() { return local(2026, 3, 4, 10, 0, 40); }

// A recogniser that finds nothing.
inline DateTextParser::Recognizer noDate() {
    return [](const QString&, const QDateTime&) { return std::optional<DateMatch>(); };
}

// A recogniser that finds `phrase` where it first occurs in the text it is
// given, dated `date`, spanning `durationSeconds`.
inline DateTextParser::Recognizer phrase(const QString& phrase, const QDateTime& date, double durationSeconds = 0) {
    // Captures by copy, because the recogniser is called after the arguments are gone. The
    // reference time is ignored: the match carries the date given here.
    return [=](const QString& text, const QDateTime&) -> std::optional<DateMatch> {
        // The search is case-sensitive. "Fri 1pm" in "Lunch Fri 1pm" gives position 6 and length
        // 7.
        const qsizetype at = text.indexOf(phrase);
        if (at < 0) return std::nullopt;
        return DateMatch{date, at, phrase.size(), durationSeconds};
    };
}

}  // namespace quillet::test

// Declared outside the namespace because argument-dependent lookup searches the one QString
// belongs to.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toTimeZone(QTimeZone("Europe/Berlin")).toString(Qt::ISODate).toStdString()
                        : std::string("(invalid)"));
}

namespace quillet {

template <typename T>
void printOptional(const std::optional<T>& v, std::ostream* os) {
    // An absent value prints as none, so it can't be mistaken for an empty string, which prints as
    // two quotes.
    if (!v) {
        *os << "none";
        return;
    }
    // Has to be decided at compile time: the streaming branch would not compile for a QString.
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QDateTime>) ::PrintTo(*v, os);
    else *os << *v;
}

inline void PrintTo(const DateTextParser::Result& r, std::ostream* os) {
    *os << "{title ";
    ::PrintTo(r.title, os);
    *os << ", start ";
    printOptional(r.start, os);
    *os << ", hasTime " << r.hasTime << ", duration ";
    printOptional(r.durationMinutes, os);
    *os << ", reminder " << r.isReminder << ", body ";
    ::PrintTo(r.body, os);
    *os << ", timeOnly " << r.isTimeOnly << ", rangeDays ";
    printOptional(r.rangeDays, os);
    *os << ", durationFromDate " << r.durationIsFromDate << ", explicit " << r.namesExplicitDate << ", startsIn ";
    printOptional(r.startsIn, os);
    *os << "}";
}

inline void PrintTo(const EventDraft& d, std::ostream* os) {
    *os << "{title ";
    ::PrintTo(d.title, os);
    *os << ", ";
    ::PrintTo(d.start, os);
    *os << " – ";
    ::PrintTo(d.end, os);
    *os << (d.isAllDay ? ", all-day" : "") << ", location ";
    printOptional(d.location, os);
    *os << ", calendar ";
    printOptional(d.calendarID, os);
    *os << ", alert ";
    printOptional(d.alertMinutesBefore, os);
    *os << (d.source == EventDraft::Source::detector ? ", detector" : ", model")
        << (d.kind == EventDraft::Kind::event ? ", event" : ", reminder") << (d.isUndated ? ", undated" : "") << "}";
}

}  // namespace quillet
