/*
 * Finds the column's width by writing out all 1440 minutes of a day and measuring each text in
 * both the start and the end font. The widest result, rounded up, then competes with the design
 * width.
 */
#include "agenda/TimeColumn.h"

#include "agenda/AgendaTexts.h"
#include "kit/TabularDigits.h"

#include <QDate>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace quillet::TimeColumn {

QStringList times(const format::CalendarContext& calendar) {
    // Wall times of one day in a zone without transitions: every minute
    // exists once, whatever the calendar's own zone does.
    const format::CalendarContext utc = calendar.withTimeZone(QStringLiteral("UTC"));
    const QDateTime midnight(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    QStringList out;
    out.reserve(24 * 60);
    for (int minute = 0; minute < 24 * 60; ++minute) out.append(AgendaTexts::timeOfDay(midnight.addSecs(minute * 60), utc));
    return out;
}

QFont startFont(const QFont& base) {
    QFont font = base;
    // A pixel size replaces whatever point size the base font carries.
    font.setPixelSize(kStartPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QFont endFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kEndPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

qreal textWidth(const QString& text, const QFont& font) { return TabularDigits::width(text, font); }

qreal width(const QStringList& times, const QFont& base) {
    const QFont start = startFont(base);
    const QFont end = endFont(base);
    qreal widest = 0;
    for (const QString& time : times) widest = std::max({widest, textWidth(time, start), textWidth(time, end)});
    // Rounding up keeps the last fraction of a point from being cut off: 51.2 gives 52, while 43.6
    // gives 44 and so yields to 47. An empty list also gives 47.
    return qMax(kDesignWidth, std::ceil(widest));
}

qreal width(const format::CalendarContext& calendar) { return width(times(calendar)); }

}  // namespace quillet::TimeColumn
