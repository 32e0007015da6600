#pragma once

// Plain values of calendar arithmetic: a calendar date, the fields of an
// instant in a zone, units, and the difference between two instants.

#include <QDateTime>
#include <QFlags>
#include <QHashFunctions>
#include <compare>

namespace quillet::format {

// Weekdays count 1 for Sunday to 7 for Saturday, in every calendar.
inline constexpr int kSunday = 1;
inline constexpr int kMonday = 2;
inline constexpr int kSaturday = 7;

// A day of a calendar, without a time or a zone. `month` counts from 1.
// `year` is ICU's extended year, which needs no era: the proleptic Gregorian
// year in the Gregorian, Buddhist and Japanese calendars (whose era years,
// such as Buddhist 2569, show only in formatted texts), the calendar's own
// count in the Hebrew or Islamic ones.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;

    friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

inline size_t qHash(const CivilDate& d, size_t seed = 0) {
    return qHashMulti(seed, d.year, d.month, d.day);
}

// The fields of an instant in a calendar and zone.
struct DateTimeFields {
    int year = 0;
    int month = 0;   // 1 = first month
    int day = 0;     // day of the month
    int hour = 0;    // 0–23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday … 7 = Saturday

    CivilDate date() const { return {year, month, day}; }
    friend bool operator==(const DateTimeFields&, const DateTimeFields&) = default;
};

inline size_t qHash(const DateTimeFields& f, size_t seed = 0) {
    return qHashMulti(seed, f.year, f.month, f.day, f.hour, f.minute, f.second, f.weekday);
}

// Calendar units, largest first. A week is seven days.
enum class Unit : unsigned {
    Year = 1u << 0,
    Month = 1u << 1,
    Week = 1u << 2,
    Day = 1u << 3,
    Hour = 1u << 4,
    Minute = 1u << 5,
    Second = 1u << 6,
};
Q_DECLARE_FLAGS(Units, Unit)

// Whole units between two instants, each taken as far as it goes before the
// next smaller one: from 10:00 on 31 January to 12:30 on 2 March with
// {Month, Day, Hour} is 1 month, 2 days, 2 hours (31 Jan + 1 month = 28 Feb).
// Units not asked for stay 0. Negative when the second instant is earlier.
struct DateDifference {
    int years = 0;
    int months = 0;
    int weeks = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    int value(Unit unit) const;
    friend bool operator==(const DateDifference&, const DateDifference&) = default;
};

inline size_t qHash(const DateDifference& d, size_t seed = 0) {
    return qHashMulti(seed, d.years, d.months, d.weeks, d.days, d.hours, d.minutes, d.seconds);
}

// A half-open span of time [start, end).
struct DateInterval {
    QDateTime start;
    QDateTime end;

    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

inline size_t qHash(const DateInterval& i, size_t seed = 0) {
    return qHashMulti(seed, i.start, i.end);
}

// Whole minutes from `from` to `to`, rounded up: 30 s give 1, 60 min give
// 60, 60 min and 1 s give 61. Spans that are not positive give 0 or less
// (division truncates towards zero, which already rounds them up).
inline qint64 minutesRoundedUp(const QDateTime& from, const QDateTime& to) {
    constexpr qint64 msPerMinute = 60'000;
    const qint64 ms = from.msecsTo(to);
    return ms > 0 ? (ms + msPerMinute - 1) / msPerMinute : ms / msPerMinute;
}

}  // namespace quillet::format

Q_DECLARE_OPERATORS_FOR_FLAGS(quillet::format::Units)
