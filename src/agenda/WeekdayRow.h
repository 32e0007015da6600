#pragma once

// The row of weekday names above the month grid: it starts on the user's
// first day of the week, and today's name stands out while the displayed
// month is the current one.

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QStringList>

namespace quillet {

struct WeekdayRow {
    // Seven abbreviated stand-alone names ("Sun", "Mon", …), in column order.
    QStringList symbols;
    // The weekday of each column, 1 (Sunday) to 7.
    QList<int> weekdays;
    // The column of today's weekday while `now` lies in the displayed month;
    // -1 otherwise.
    int todayColumn = -1;

    bool operator==(const WeekdayRow&) const = default;

    static WeekdayRow make(const QDateTime& displayedMonth, const QDateTime& now,
                           const format::CalendarContext& calendar);
};

}  // namespace quillet
