#pragma once

// The width of the agenda's time column, shared by the event, all-day and
// reminder rows so that their colour bars line up. Its times are drawn with
// digits of equal width (TabularText), so that they line up too. The column is 47 points
// wide; where the desktop's font cannot fit the locale's widest time in that
// (a start in 12-point medium, an end in 11-point regular), the column takes
// that time's width instead, so that every time is drawn at its own size and
// none is shrunk to fit.

#include "platform/format/CalendarContext.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillet::TimeColumn {

inline constexpr qreal kDesignWidth = 47;
inline constexpr int kStartPixelSize = 12;
inline constexpr int kEndPixelSize = 11;

// Every minute of a day as the rows write it in `calendar`'s locale
// ("12:00 AM" … "11:59 PM", "00:00" … "23:59"), midnight first.
QStringList times(const format::CalendarContext& calendar);

// The start's font (12, medium) and the end's (11, regular) on `base`, the
// family the rows' texts are drawn in (the application's font by default).
QFont startFont(const QFont& base = QFont());
QFont endFont(const QFont& base = QFont());

// How wide `text` is in `font` on one line with its digits in cells of
// one width, as the rows draw it (TabularDigits::width).
qreal textWidth(const QString& text, const QFont& font);

// The design width, or the whole number of points that fits the widest of
// `times` as a start and as an end when that is wider.
qreal width(const QStringList& times, const QFont& base = QFont());

// width(times(calendar)) in the application's font.
qreal width(const format::CalendarContext& calendar);

}  // namespace quillet::TimeColumn
