#pragma once

// What changes between two renderings of a number, slot by slot, so that a
// view can roll the changed characters into place: the slots of the new
// text, aligned with the old one from the right (units under units), each
// with the character it showed before. A changed slot rolls up when the
// value grew and down when it fell.
//
//   9 → 10       "1" new (rolls up), "0" was "9" (rolls up)
//   10 → 9       "9" was "0" (rolls down); the "1" is gone
//   999 → 1,000  "1" and "," new, each "0" was a "9"

#include <QChar>
#include <QList>
#include <QString>

namespace quillet {

struct RollingSlot {
    QChar character;    // what the slot shows now
    QChar previous;     // what it showed before; null for a slot that is new
    int direction = 0;  // +1 rolls up, −1 rolls down, 0 stays

    bool isDigit() const { return character.isDigit(); }
    bool changed() const { return direction != 0; }
    bool operator==(const RollingSlot&) const = default;
};

// `grew`: whether the new value is greater than the old one.
QList<RollingSlot> rollingSlots(const QString& from, const QString& to, bool grew);

}  // namespace quillet
