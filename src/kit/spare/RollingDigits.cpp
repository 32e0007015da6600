/*
 * Pairs each character of the new text with the old one at the same distance from the right end.
 */
#include "kit/spare/RollingDigits.h"

namespace quillet {

QList<RollingSlot> rollingSlots(const QString& from, const QString& to, bool grew) {
    QList<RollingSlot> out;
    out.reserve(to.size());
    // From "999" to "1,000" the shift is 3 - 5 = -2: slots 0 and 1 have no predecessor, slot 2
    // reads old character 0.
    const qsizetype shift = from.size() - to.size();
    for (qsizetype i = 0; i < to.size(); ++i) {
        const qsizetype j = i + shift;
        RollingSlot slot;
        slot.character = to.at(i);
        slot.previous = j >= 0 ? from.at(j) : QChar();
        if (slot.previous != slot.character) slot.direction = grew ? 1 : -1;
        out.append(slot);
    }
    return out;
}

}  // namespace quillet
