/*
 * Builds the weekday header by rotating the Sunday-first names to the calendar's first weekday and
 * noting today's column when the month matches.
 */
#include "agenda/WeekdayRow.h"

#include "agenda/MonthDays.h"

namespace quillet {

using format::SymbolContext;
using format::SymbolWidth;
using format::Unit;

WeekdayRow WeekdayRow::make(const QDateTime& displayedMonth, const QDateTime& now,
                            const format::CalendarContext& calendar) {
    WeekdayRow row;
    const QStringList names = calendar.weekdaySymbols(SymbolWidth::Abbreviated, SymbolContext::StandAlone);
    const bool isCurrentMonth =
        displayedMonth.isValid() && now.isValid() && calendar.isSame(Unit::Month, now, displayedMonth);
    // Zero-based like the names; -1 matches no column.
    const int todayIndex = now.isValid() ? calendar.weekday(now) - 1 : -1;
    for (int i = 0; i < kDaysPerWeek; ++i) {
        // With a first weekday of 2 (Monday), column 0 gets index 1 and column 6 gets (1 + 6) % 7
        // = 0, Sunday.
        const int index = (calendar.firstWeekday() - 1 + i) % kDaysPerWeek;
        row.symbols.append(names.value(index));
        row.weekdays.append(index + 1);
        if (isCurrentMonth && index == todayIndex) row.todayColumn = i;
    }
    return row;
}

}  // namespace quillet
