#pragma once

// One day of the month grid as plain values, and how it looks: which circle
// lies behind its number, the number's colour and weight, and how strongly its
// calendar dots show. Built anew whenever anything it depends on changes.

#include "calendar/AgendaEvent.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillet {

// At most this many calendar colours under a day's number.
inline constexpr int kMaxDayDots = 3;

// The calendar colours of a day's events for its dots: in the order the
// events come, cancelled events left out, each colour once, at most three.
QList<QColor> dayDots(const QList<AgendaEvent>& events);

// The look of a cell, for the view to map onto its theme's colours.
namespace DayLook {
Q_NAMESPACE
QML_NAMED_ELEMENT(DayLook)

// What lies behind the day number.
enum class Circle {
    None,
    Today,     // the selected day is today: a red circle
    Selected,  // another selected day: a circle in the standard fill
    Hovered,   // under the pointer, not selected: the tertiary fill
};
Q_ENUM_NS(Circle)

enum class NumberColor {
    White,         // on the red circle
    Primary,       // the primary colour, on the selected circle
    Red,           // today, not selected
    PrimaryStyle,  // an ordinary day of the month
    Tertiary,      // a day of the previous or next month
};
Q_ENUM_NS(NumberColor)

}  // namespace DayLook

// Dots of days outside the month are dimmed to this opacity.
inline constexpr double kOutsideDotOpacity = 0.4;

struct DayCell {
    QDateTime day;  // the start of the day
    bool isInMonth = false;
    bool isToday = false;
    bool isSelected = false;
    bool isHovered = false;
    QList<QColor> dots;  // 0 to 3

    bool operator==(const DayCell&) const = default;

    // Selection wins over hover; today colours the selection circle red.
    DayLook::Circle circle() const;
    DayLook::NumberColor numberColor() const;
    // Semibold when selected or today, regular otherwise.
    bool isNumberEmphasized() const;
    double dotOpacity() const { return isInMonth ? 1.0 : kOutsideDotOpacity; }
    // "Has events" when the day has dots, else empty.
    QString accessibilityValue() const;
};

size_t qHash(const DayCell& cell, size_t seed = 0);

}  // namespace quillet
