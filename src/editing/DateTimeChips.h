#pragma once

// The rules of the editors' date and time controls: the day chip with its
// mini month, and the time chip with its list of quarter hours. Pure
// functions of their inputs and a calendar; the QML models (MiniMonthModel,
// TimeListModel) and the `DateTimeChips` QML singleton call them with the
// user's current calendar.
//
// Texts are formatted in the calendar's locale from skeletons, never fixed
// patterns. Wall times that a day skips resolve to the next existing time,
// and times that occur twice to the first (see CalendarContext).

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillet::DateTimeChips {

// ---- the day chip ----

// Abbreviated weekday, day and abbreviated month ("Thu, Mar 5"), with the
// year ("Thu, Mar 5, 2027") when `date` lies in another year than `now`.
QString dayLabel(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar);

// A day picked for `current`: that day at `current`'s hour and minute, with
// the seconds zero. An hour the day skips gives the next existing time, one
// it has twice the first; the picked day's start when there is no such time.
QDateTime pickDay(const QDateTime& current, const QDateTime& pickedDay, const format::CalendarContext& calendar);

// ---- the mini month ----

// The first instant of the month that holds `selection`; `selection` itself
// when the calendar gives no month.
QDateTime monthStart(const QDateTime& selection, const format::CalendarContext& calendar);
// `month` moved by `months`; `month` unchanged when the calendar gives none.
// Not limited by any earliest date.
QDateTime steppedMonth(const QDateTime& month, int months, const format::CalendarContext& calendar);
// Wide month and year ("March 2026").
QString monthTitle(const QDateTime& month, const format::CalendarContext& calendar);
// The very short stand-alone weekday names, from the calendar's first
// weekday on ("M", "T", … for a week that starts on Monday).
QStringList weekdayHeader(const format::CalendarContext& calendar);
// How many days of the previous month open the grid (0 to 6): the first
// row starts on the first weekday on or before the first of the month.
int leadDays(const QDateTime& month, const format::CalendarContext& calendar);
// The 42 days of the grid, six weeks from the first row's first day, each
// at the start of its day; none when the calendar cannot compute them.
QList<QDateTime> gridDays(const QDateTime& month, const format::CalendarContext& calendar);
// A day can be picked: there is no earliest date, or the day begins at or
// after the start of the earliest date's day.
bool isPickable(const QDateTime& day, const std::optional<QDateTime>& earliest,
                const format::CalendarContext& calendar);

struct DayCell {
    QDateTime date;  // the start of the day
    QString number;  // the day of the month in the locale's digits
    QString accessibleName;  // the full date, without a time
    bool isSelected = false;
    bool isToday = false;
    bool isInMonth = false;
    bool isEnabled = false;
    bool isHovered = false;  // only ever on an enabled cell

    bool operator==(const DayCell&) const = default;
};

// The grid's cells with their states; `hovered` is the cell under the
// pointer (compared exactly with the cells' dates).
QList<DayCell> dayCells(const QDateTime& month, const QDateTime& selection, const std::optional<QDateTime>& earliest,
                        const std::optional<QDateTime>& hovered, const QDateTime& now,
                        const format::CalendarContext& calendar);

// ---- the time chip ----

// Hour and minute in the locale's clock ("2:30 PM", "14:30").
QString timeLabel(const QDateTime& date, const format::CalendarContext& calendar);

// The slots of the time list, ascending. With `durationFrom` and `date` on
// its day or before it: the 96 quarter hours after `durationFrom` (15 min to
// 24 h later). Otherwise the day of `date` from its start in steps of 900
// elapsed seconds (92 slots on a day that loses an hour, 100 on one that
// gains one), without those less than 15 minutes after `durationFrom`.
QList<QDateTime> timeSlots(const QDateTime& date, const std::optional<QDateTime>& durationFrom,
                           const format::CalendarContext& calendar);

// The slot's distance from `durationFrom` in abbreviated hours and minutes
// ("15m", "1h", "1h 15m", "26h 30m"); empty when it cannot be formatted.
QString durationCaption(const QDateTime& slot, const QDateTime& durationFrom, const QString& localeId);

// The index of the slot nearest to `date`, the earlier one on a tie; none
// for an empty list.
std::optional<int> scrollTarget(const QList<QDateTime>& run, const QDateTime& date);

}  // namespace quillet::DateTimeChips
