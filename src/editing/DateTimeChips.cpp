/*
 * Computes the labels, the day grid and the quarter-hour list behind the date and time controls
 * without keeping state: the calendar, the current time and the limits all arrive as arguments.
 * For the grid, dayCells calls gridDays, which calls leadDays, and each day then gets its flags.
 * The month given to that chain must lie on the first of a month, as monthStart returns it. For
 * the list, timeSlots builds an ascending run, and scrollTarget relies on that order to settle
 * ties.
 */
#include "editing/DateTimeChips.h"

#include "platform/format/DateFormatter.h"
#include "platform/format/DurationFormatter.h"

#include <limits>

namespace quillet::DateTimeChips {

using format::Unit;

QString dayLabel(const QDateTime& date, const QDateTime& now, const format::CalendarContext& calendar) {
    const bool sameYear = calendar.isSame(Unit::Year, date, now);
    return format::formatDate(date, sameYear ? QStringLiteral("EEEdMMM") : QStringLiteral("yMMMEd"), calendar);
}

QDateTime pickDay(const QDateTime& current, const QDateTime& pickedDay, const format::CalendarContext& calendar) {
    const format::DateTimeFields time = calendar.fields(current);
    // Only the hour and minute of the current value survive. A current time of 14:37:25 gives
    // 14:37:00 on the picked day.
    if (std::optional<QDateTime> date = calendar.makeDate(calendar.date(pickedDay), time.hour, time.minute, 0))
        return *date;
    return pickedDay;
}

QDateTime monthStart(const QDateTime& selection, const format::CalendarContext& calendar) {
    const std::optional<format::DateInterval> month = calendar.interval(Unit::Month, selection);
    return month ? month->start : selection;
}

QDateTime steppedMonth(const QDateTime& month, int months, const format::CalendarContext& calendar) {
    return calendar.adding(Unit::Month, months, month).value_or(month);
}

QString monthTitle(const QDateTime& month, const format::CalendarContext& calendar) {
    return format::formatDate(month, QStringLiteral("MMMMy"), calendar);
}

QStringList weekdayHeader(const format::CalendarContext& calendar) {
    const QStringList symbols = calendar.weekdaySymbols(format::SymbolWidth::Narrow, format::SymbolContext::StandAlone);
    // The calendar counts weekdays from 1, the list from 0. A first weekday of 2 gives index 1, so
    // entries 1 to 6 come first and entry 0 moves to the end.
    const int first = calendar.firstWeekday() - 1;
    // Rotation needs seven symbols and an index within them; otherwise the names stay in the
    // calendar's own order.
    if (symbols.size() != 7 || first < 0 || first > 6) return symbols;
    return symbols.mid(first) + symbols.mid(0, first);
}

int leadDays(const QDateTime& month, const format::CalendarContext& calendar) {
    // Adding 7 keeps the dividend positive, since % in C++ takes the sign of its left operand.
    // Weekday 1 with first weekday 2 gives (1 - 2 + 7) % 7 = 6 days; without the 7 it would be -1.
    return (calendar.weekday(month) - calendar.firstWeekday() + 7) % 7;
}

QList<QDateTime> gridDays(const QDateTime& month, const format::CalendarContext& calendar) {
    const std::optional<QDateTime> first = calendar.adding(Unit::Day, -leadDays(month, calendar), month);
    if (!first) return {};
    QList<QDateTime> days;
    days.reserve(42);
    for (int i = 0; i < 42; ++i) {
        // Each day is counted from the first one, not from its predecessor, so a time shifted on
        // one day cannot carry over to the following ones.
        const std::optional<QDateTime> day = calendar.adding(Unit::Day, i, *first);
        // One failed step discards the whole grid, so callers get either 42 days or none.
        if (!day) return {};
        days << calendar.startOfDay(*day);
    }
    return days;
}

bool isPickable(const QDateTime& day, const std::optional<QDateTime>& earliest,
                const format::CalendarContext& calendar) {
    // Rounding down to the start of the day keeps the earliest day itself pickable: with an
    // earliest date of 15:00, that day's cell at its start still passes.
    return !earliest || day >= calendar.startOfDay(*earliest);
}

QList<DayCell> dayCells(const QDateTime& month, const QDateTime& selection, const std::optional<QDateTime>& earliest,
                        const std::optional<QDateTime>& hovered, const QDateTime& now,
                        const format::CalendarContext& calendar) {
    // Both formatters are built once and reused for all the cells.
    const format::DateFormatter digits = format::DateFormatter::fromSkeleton(QStringLiteral("d"), calendar);
    const format::DateFormatter complete =
        format::DateFormatter::fromStyles(format::DateStyle::Full, format::DateStyle::None, calendar);
    QList<DayCell> cells;
    for (const QDateTime& day : gridDays(month, calendar)) {
        DayCell cell;
        cell.date = day;
        cell.number = digits.format(day);
        cell.accessibleName = complete.format(day);
        cell.isSelected = calendar.isSame(Unit::Day, day, selection);
        cell.isToday = calendar.isSame(Unit::Day, day, now);
        cell.isInMonth = calendar.isSame(Unit::Month, day, month);
        cell.isEnabled = isPickable(day, earliest, calendar);
        // The hovered value must equal the cell's date to the instant; another time on the same
        // day matches nothing.
        cell.isHovered = cell.isEnabled && hovered && *hovered == day;
        cells << cell;
    }
    return cells;
}

QString timeLabel(const QDateTime& date, const format::CalendarContext& calendar) {
    return format::formatDate(date, QStringLiteral("jm"), calendar);
}

QList<QDateTime> timeSlots(const QDateTime& date, const std::optional<QDateTime>& durationFrom,
                           const format::CalendarContext& calendar) {
    constexpr qint64 kStep = 900;
    QList<QDateTime> run;
    // A start later than the date also takes this branch, so the list then offers only times after
    // the start.
    if (durationFrom && (*durationFrom > date || calendar.isSame(Unit::Day, date, *durationFrom))) {
        run.reserve(96);
        // Counting from 1 leaves out a zero duration: k = 1 is 900 s later, k = 96 is 86,400 s
        // later.
        for (int k = 1; k <= 96; ++k) run << durationFrom->addSecs(k * kStep);
        return run;
    }
    const QDateTime dayStart = calendar.startOfDay(date);
    // The end comes from the calendar, so a 23-hour day gives 82,800 / 900 = 92 slots. The fixed
    // 24 hours serve only when the calendar has no next day.
    const QDateTime dayEnd = calendar.startOfNextDay(date).value_or(dayStart.addSecs(86'400));
    // Here the start lies on an earlier day, yet it can still cut the first slots: 23:50 the
    // evening before gives a bound of 00:05, so the list opens at 00:15.
    const QDateTime lower = durationFrom ? durationFrom->addSecs(kStep) : dayStart;
    for (QDateTime slot = dayStart; slot < dayEnd; slot = slot.addSecs(kStep)) {
        if (slot >= lower) run << slot;
    }
    return run;
}

QString durationCaption(const QDateTime& slot, const QDateTime& durationFrom, const QString& localeId) {
    const format::DurationFormatter formatter(format::DurationUnitsStyle::Abbreviated, Unit::Hour | Unit::Minute, 0,
                                              localeId);
    return formatter.format(double(durationFrom.secsTo(slot)));
}

std::optional<int> scrollTarget(const QList<QDateTime>& run, const QDateTime& date) {
    std::optional<int> best;
    // Starting at the maximum lets the first slot win at once, so the result is empty only for an
    // empty run.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < run.size(); ++i) {
        const qint64 distance = qAbs(date.msecsTo(run[i]));
        // Ascending run: on a tie the earlier one stays.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace quillet::DateTimeChips
