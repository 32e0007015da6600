#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace quillet {

namespace store {
struct StoreCalendar;
}

// One entry of a calendar or reminder-list picker.
struct CalendarChoice {
    QString id;           // the calendar's identifier
    QString title;        // its display title
    QString sourceTitle;  // the title of its account
    QColor color;

    bool operator==(const CalendarChoice&) const = default;

    static CalendarChoice fromStore(const store::StoreCalendar& calendar);

    // The choice's icon in menus and pickers: 10 × 10 points, transparent,
    // with a disc of `color` 8 points across in its middle (the square
    // inset by 1 point on every side). Drawn on each call; for a screen
    // with `devicePixelRatio` > 1 it has as many more pixels and carries
    // that ratio.
    QImage dot(qreal devicePixelRatio = 1.0) const;
};

size_t qHash(const CalendarChoice& choice, size_t seed = 0);

}  // namespace quillet
