/*
 * Derives a month cell's look from its own flags and dots, keeping no state between calls. dayDots
 * reduces a day's events to the colours a cell can hold, and accessibilityValue later tests
 * whether that list is empty. qHash feeds in every field that equality compares, so equal cells
 * hash alike.
 */
#include "agenda/DayCell.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include "calendar/ValueHash.h"

namespace quillet {

QList<QColor> dayDots(const QList<AgendaEvent>& events) {
    QList<QColor> dots;
    for (const AgendaEvent& event : events) {
        if (event.isCancelled()) continue;
        if (!dots.contains(event.color())) dots.append(event.color());
        // With red, red, blue, green, grey the fourth event fills the third dot, so the loop stops
        // before grey.
        if (dots.size() == kMaxDayDots) break;
    }
    return dots;
}

DayLook::Circle DayCell::circle() const {
    if (isSelected) return isToday ? DayLook::Circle::Today : DayLook::Circle::Selected;
    if (isHovered) return DayLook::Circle::Hovered;
    return DayLook::Circle::None;
}

DayLook::NumberColor DayCell::numberColor() const {
    if (isSelected) return isToday ? DayLook::NumberColor::White : DayLook::NumberColor::Primary;
    if (isToday) return DayLook::NumberColor::Red;
    return isInMonth ? DayLook::NumberColor::PrimaryStyle : DayLook::NumberColor::Tertiary;
}

bool DayCell::isNumberEmphasized() const { return isSelected || isToday; }

QString DayCell::accessibilityValue() const {
    return dots.isEmpty() ? QString() : QCoreApplication::translate("MonthGridView", "Has events");
}

size_t qHash(const DayCell& cell, size_t seed) {
    seed = qHashMulti(seed, cell.day, cell.isInMonth, cell.isToday, cell.isSelected, cell.isHovered);
    // Each colour's result seeds the next, so the order of the dots counts here as it does in
    // equality.
    for (const QColor& color : cell.dots) seed = qHashMulti(seed, colorHashKey(color));
    return seed;
}

}  // namespace quillet
