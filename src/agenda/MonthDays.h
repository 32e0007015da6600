#pragma once

// The days that the month grid lays out: six weeks of seven days that begin
// on the calendar's first weekday, and the months of the three pages that
// slide side by side.

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace quillet {

// Six rows of seven days; the week band and the cells use the same count.
inline constexpr int kDaysPerWeek = 7;
inline constexpr int kGridWeeks = 6;
inline constexpr int kGridDays = kDaysPerWeek * kGridWeeks;

namespace MonthDays {

// The first instant of the month that holds `t`; none when the calendar
// cannot form that month.
std::optional<QDateTime> monthStart(const QDateTime& t, const format::CalendarContext& calendar);

// The 42 days (starts of days) of the grid of the month that holds `month`:
// the days of the previous month that share the first row (0 to 6 of them,
// by the calendar's first weekday), the month itself, and the days of the
// next month that fill the sixth row. Always 42, whatever the month's length;
// days the calendar cannot form are left out, and a month it cannot form
// gives no days at all.
QList<QDateTime> days(const QDateTime& month, const format::CalendarContext& calendar);

// How many days of the previous month the first row shows (0 to 6).
int leadingDays(const QDateTime& monthFirstDay, const format::CalendarContext& calendar);

// The months of the pages: the one before, `displayedMonth` itself and the
// one after, each as its first instant and in that order; a month the
// calendar cannot form is left out. With `singlePage` (reduced motion) only
// the displayed month.
QList<QDateTime> pageMonths(const QDateTime& displayedMonth, const format::CalendarContext& calendar,
                            bool singlePage = false);

// The row (0 to 5) behind which the week band lies: the row of the first of
// `days` that is exactly `selectedDate`. None when the band is switched off
// or the selected day is not among the days.
std::optional<int> weekBandRow(const QList<QDateTime>& days, const QDateTime& selectedDate,
                               bool highlightsSelectedWeek);

// Whole months from the month of `from` to the month of `to` (as the grid
// tells the swipe how far the displayed month moved); 0 when the calendar
// cannot tell.
int monthsBetween(const QDateTime& from, const QDateTime& to, const format::CalendarContext& calendar);

}  // namespace MonthDays

}  // namespace quillet
