#pragma once

// Calendar arithmetic in a time zone, a locale and a calendar system, over
// ICU's Calendar. Instants are QDateTimes (in any zone or offset; results are UTC).
//
// Wall times that a zone skips (a spring-forward gap) resolve to the next
// valid time: 02:30 on 29 March 2026 in Europe/Berlin is 03:00 CEST. Wall
// times that occur twice (a fall-back overlap) resolve to the first one:
// 02:30 on 25 October 2026 in Europe/Berlin is 02:30 CEST. A day whose
// midnight does not exist (America/Havana on its spring-forward day) starts
// at its first existing instant, 01:00.
//
// Adding days, months or years keeps the wall time and pins the day instead
// of wrapping: 31 January + 1 month = 28 (or 29) February, 29 February + 1
// year = 28 February. Adding hours, minutes or seconds adds elapsed time.
//
// A CalendarContext is an immutable value; copies share their ICU calendar,
// and every method is safe to call from any thread.
//
// `CalendarContext::current()` is the user's calendar: zone from TZ or the
// system, locale from LC_ALL / LC_TIME / LANG, the locale's calendar system
// and first weekday. It is read once and kept until `refreshCurrent()`, which
// the application calls when the scheduler reports a time-zone change.

#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <optional>

#include "platform/format/CalendarValues.h"
#include "platform/format/SystemSettings.h"

namespace quillet::format {

enum class CalendarSystem {
    LocaleDefault,  // what the locale prefers (Buddhist for th_TH, …)
    Gregorian,
};

// Widths of weekday and month names, as CLDR names them.
enum class SymbolWidth {
    Wide,         // "Thursday", "Donnerstag"
    Abbreviated,  // "Thu", "Do." (stand-alone: "Do")
    Short,        // "Th", "Do." — weekdays only; months fall back to abbreviated
    Narrow,       // "T", "D"
};

// Names used inside a date ("Format") or on their own, as a column header
// ("StandAlone"); some languages inflect them differently.
enum class SymbolContext { Format, StandAlone };

class CalendarContext {
public:
    // Gregorian, UTC, "en_US_POSIX".
    CalendarContext();

    // `zoneId`: an IANA id ("Europe/Berlin") or "UTC"; an id ICU does not know
    // becomes UTC (logged). `localeId`: an ICU locale id ("de_DE",
    // "th_TH@calendar=gregorian"). `firstWeekday`: 1 (Sunday) to 7, or 0 for
    // the locale's own.
    CalendarContext(const QString& zoneId, const QString& localeId,
                    CalendarSystem system = CalendarSystem::LocaleDefault, int firstWeekday = 0);
    CalendarContext(const QTimeZone& zone, const QString& localeId,
                    CalendarSystem system = CalendarSystem::LocaleDefault, int firstWeekday = 0);

    // The user's current calendar (see above).
    static CalendarContext current();
    // Re-reads the zone and locales from the environment. Returns true (and
    // bumps `currentGeneration()`) when any of them changed.
    static bool refreshCurrent();
    // Grows by one with every change of the current calendar; callers that
    // cache texts compare it to know when to rebuild.
    static quint64 currentGeneration();
    // The user's current locale for a kind of text (kept with the current
    // calendar and refreshed with it).
    static QString currentLocaleId(LocaleCategory category = LocaleCategory::Time);

    // This calendar with the Gregorian system (same zone, locale and first
    // weekday): for recurrence arithmetic, whatever the user's calendar.
    CalendarContext gregorian() const;
    // This calendar in another zone.
    CalendarContext withTimeZone(const QString& zoneId) const;

    QString timeZoneId() const;
    QTimeZone timeZone() const;
    QString localeId() const;
    CalendarSystem system() const;
    QString calendarType() const;  // ICU's name: "gregorian", "buddhist", …
    bool isGregorian() const;
    int firstWeekday() const;             // 1 = Sunday … 7 = Saturday
    int minimumDaysInFirstWeek() const;   // 1 in en_US, 4 in de_DE

    // Fields of an instant in this calendar and zone.
    DateTimeFields fields(const QDateTime& t) const;
    CivilDate date(const QDateTime& t) const;
    int weekday(const QDateTime& t) const;
    int weekOfYear(const QDateTime& t) const;  // by the first weekday and minimum days
    int julianDay(const QDateTime& t) const;   // day number of the civil date

    // The instant of a wall time on a day; skipped → next valid, repeated →
    // first. None when a component is out of range (30 February, hour 24).
    std::optional<QDateTime> makeDate(const CivilDate& date, int hour = 0, int minute = 0,
                                      int second = 0) const;
    // The same wall time on the day of `of` (seconds and milliseconds replaced).
    std::optional<QDateTime> settingTime(int hour, int minute, int second, const QDateTime& of) const;

    // The first existing instant of the day of `t`.
    QDateTime startOfDay(const QDateTime& t) const;
    std::optional<QDateTime> startOfDay(const CivilDate& date) const;
    // The first instant of the following day (the end of `t`'s day).
    std::optional<QDateTime> startOfNextDay(const QDateTime& t) const;
    // The day, week (from the first weekday), month or year that holds `t`.
    // None for smaller units.
    std::optional<DateInterval> interval(Unit unit, const QDateTime& t) const;

    // `t` moved by `amount` units (see the header comment). None when the
    // result leaves the calendar's range.
    std::optional<QDateTime> adding(Unit unit, qint64 amount, const QDateTime& t) const;
    // The civil date `days` days after `date`.
    std::optional<CivilDate> addingDays(const CivilDate& date, qint64 days) const;

    // Whole units from `from` to `to`, largest unit first (see DateDifference).
    // Counting is by wall time: from 01:00 on a day to 00:00 on the next is
    // 0 days. To count calendar days between two days, use civilDaysBetween.
    std::optional<DateDifference> difference(const QDateTime& from, const QDateTime& to, Units units) const;
    std::optional<int> daysBetween(const QDateTime& from, const QDateTime& to) const;
    std::optional<int> monthsBetween(const QDateTime& from, const QDateTime& to) const;
    std::optional<int> yearsBetween(const QDateTime& from, const QDateTime& to) const;
    // Calendar days from the day of `from` to the day of `to`, whatever the
    // times of day and however long the days are.
    int civilDaysBetween(const QDateTime& from, const QDateTime& to) const;

    // Both instants lie in the same year, month, week, day, hour, minute or
    // second of this calendar.
    bool isSame(Unit unit, const QDateTime& a, const QDateTime& b) const;
    // `t` lies on the day that is `offset` days after the day of `now`
    // (0: today, 1: tomorrow, -1: yesterday).
    bool isInDay(const QDateTime& t, const QDateTime& now, int offset) const;

    // Seven weekday names, index 0 = Sunday (rotate by firstWeekday() - 1 for
    // a week that starts elsewhere).
    QStringList weekdaySymbols(SymbolWidth width, SymbolContext context = SymbolContext::StandAlone) const;
    // The months of a year, index 0 = first month.
    QStringList monthSymbols(SymbolWidth width, SymbolContext context = SymbolContext::StandAlone) const;

    // Same zone, locale, calendar system and first weekday.
    friend bool operator==(const CalendarContext& a, const CalendarContext& b);
    // Identifies this calendar in caches ("<locale>|<type>|<zone>|<first weekday>").
    QString cacheKey() const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit CalendarContext(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

size_t qHash(const CalendarContext& context, size_t seed = 0);

}  // namespace quillet::format
