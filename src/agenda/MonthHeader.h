#pragma once

// The month grid's header: the title of the displayed month (its name and,
// apart, its year) and the texts of the paging buttons. All three buttons
// are always shown; paging past what the calendar can form simply does
// nothing.

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>

namespace quillet {

struct MonthHeader {
    QString monthName;  // the wide name, "March"
    QString year;       // "2026", in the locale's own digits

    bool operator==(const MonthHeader&) const = default;

    static MonthHeader make(const QDateTime& displayedMonth, const format::CalendarContext& calendar);

    // Tooltips and accessibility labels of the arrow buttons, shown as they
    // are (never translated).
    static QString previousMonthHelp();  // "Previous Month"
    static QString nextMonthHelp();      // "Next Month"
    // The middle button and its tooltip, which names the panel's shortcut.
    static QString todayTitle();    // "Today"
    static QString todayTooltip();  // "Go to today (Ctrl+T)"
};

}  // namespace quillet
