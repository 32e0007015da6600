/*
 * Turns a month into the days the grid draws, and works out the neighbouring months and the row of
 * the selection. days and monthsBetween first reduce their moments with monthStart, so any instant
 * of a month gives the same result. weekBandRow reads positions in the list that days builds,
 * which is why both count seven days to a row. Nothing is kept between calls, and a failed
 * calendar step shortens or empties a list.
 */
#include "agenda/MonthDays.h"

namespace quillet::MonthDays {

using format::CalendarContext;
using format::CivilDate;
using format::Unit;

std::optional<QDateTime> monthStart(const QDateTime& t, const CalendarContext& calendar) {
    if (!t.isValid()) return std::nullopt;
    const auto month = calendar.interval(Unit::Month, t);
    if (!month) return std::nullopt;
    return month->start;
}

int leadingDays(const QDateTime& monthFirstDay, const CalendarContext& calendar) {
    // Adding a week before the remainder keeps the result from going negative: weekday 1 with
    // first weekday 2 gives (1 - 2 + 7) % 7 = 6.
    return (calendar.weekday(monthFirstDay) - calendar.firstWeekday() + kDaysPerWeek) % kDaysPerWeek;
}

QList<QDateTime> days(const QDateTime& month, const CalendarContext& calendar) {
    QList<QDateTime> out;
    const std::optional<QDateTime> first = monthStart(month, calendar);
    if (!first) return out;
    // Counted on civil dates and turned into starts of days one by one, so
    // that a day whose midnight a zone skips still starts where the day
    // does, and every cell is exactly one day.
    const CivilDate firstDate = calendar.date(*first);
    const CivilDate gridStart = calendar.addingDays(firstDate, -leadingDays(*first, calendar)).value_or(firstDate);
    out.reserve(kGridDays);
    for (int i = 0; i < kGridDays; ++i) {
        const std::optional<CivilDate> date = calendar.addingDays(gridStart, i);
        if (!date) continue;
        if (const std::optional<QDateTime> start = calendar.startOfDay(*date)) out.append(*start);
    }
    return out;
}

QList<QDateTime> pageMonths(const QDateTime& displayedMonth, const CalendarContext& calendar, bool singlePage) {
    QList<QDateTime> out;
    const int from = singlePage ? 0 : -1;
    const int to = singlePage ? 0 : 1;
    for (int step = from; step <= to; ++step) {
        const std::optional<QDateTime> moved =
            step == 0 ? std::optional<QDateTime>(displayedMonth) : calendar.adding(Unit::Month, step, displayedMonth);
        if (!moved) continue;
        if (const std::optional<QDateTime> start = monthStart(*moved, calendar)) out.append(*start);
    }
    return out;
}

std::optional<int> weekBandRow(const QList<QDateTime>& days, const QDateTime& selectedDate,
                               bool highlightsSelectedWeek) {
    if (!highlightsSelectedWeek || !selectedDate.isValid()) return std::nullopt;
    // The match is on the exact instant, so a selection at noon finds nothing; index 9 gives 9 /
    // 7, row 1.
    const qsizetype index = days.indexOf(selectedDate);
    if (index < 0) return std::nullopt;
    return int(index / kDaysPerWeek);
}

int monthsBetween(const QDateTime& from, const QDateTime& to, const CalendarContext& calendar) {
    const std::optional<QDateTime> a = monthStart(from, calendar);
    const std::optional<QDateTime> b = monthStart(to, calendar);
    // A failure also reads as 0, which callers cannot tell from "same month".
    if (!a || !b) return 0;
    return calendar.monthsBetween(*a, *b).value_or(0);
}

}  // namespace quillet::MonthDays
