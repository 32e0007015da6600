/*
 * Translates between X keymap tables and what shortcuts need, working only on tables passed in.
 * positionsOf finds the keycodes that give a key symbol, and ModifierMasks::find works out which
 * of Mod1 to Mod5 carry Alt, Meta and the locks. The masks it returns then drive bitsOf and
 * modifiersOf, which convert in opposite directions, and grabMasks, which spreads one set of bits
 * over the lock combinations.
 */
#include "platform/hotkeys/Keymap.h"

#include <QChar>
#include <algorithm>

namespace quillet {
namespace {

constexpr quint32 kNoSymbol = 0;
constexpr quint32 kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kMetaR = 0xffe8;
constexpr quint32 kSuperL = 0xffeb, kSuperR = 0xffec;
constexpr quint32 kNumLock = 0xff7f, kScrollLock = 0xff14;
// The first two groups, two levels each.
constexpr int kColumnsSearched = 4;

}  // namespace

// Latin-1 capitals lie 0x20 below their small letters (0x41 gives 0x61); 0xd7 is the
// multiplication sign and stays. Symbols outside Latin-1 and the Unicode range come back
// unchanged.
quint32 lowerKeysym(quint32 keysym) {
    if ((keysym >= 0x41 && keysym <= 0x5a) || (keysym >= 0xc0 && keysym <= 0xde && keysym != 0xd7)) {
        return keysym + 0x20;
    }
    if ((keysym & 0xff000000u) == 0x01000000u)
        return 0x01000000u | quint32(QChar::toLower(char32_t(keysym & 0xffffff)));
    return keysym;
}

std::vector<quint32> KeyboardMapping::keysymsOf(quint8 keycode) const {
    if (keysymsPerKeycode == 0 || keycode < minKeycode) return {};
    // With minKeycode 8 and 4 symbols per keycode, keycode 10 takes indexes 8 to 11. A row that
    // would run past the table counts as empty.
    const std::size_t start = std::size_t(keycode - minKeycode) * keysymsPerKeycode;
    if (start + keysymsPerKeycode > keysyms.size()) return {};
    return {keysyms.begin() + qsizetype(start), keysyms.begin() + qsizetype(start + keysymsPerKeycode)};
}

std::vector<KeyPosition> KeyboardMapping::positionsOf(quint32 keysym) const {
    std::vector<KeyPosition> out;
    if (keysymsPerKeycode == 0 || keysym == kNoSymbol) return out;
    const std::size_t count = keysyms.size() / keysymsPerKeycode;
    const int columns = std::min<int>(keysymsPerKeycode, kColumnsSearched);
    for (std::size_t i = 0; i < count && minKeycode + i <= 255; ++i) {
        const quint32* row = keysyms.data() + i * keysymsPerKeycode;
        bool unshifted = false;
        bool shifted = false;
        for (int column = 0; column < columns; ++column) {
            const quint32 symbol = row[column];
            if (symbol == kNoSymbol) continue;
            const bool secondLevel = column % 2 == 1;
            // By X convention a letter alone in its group stands for both cases, so a row of 0x41
            // and nothing matches 0x61 unshifted. In a full pair each symbol must match exactly.
            const bool aloneInGroup = !secondLevel && (column + 1 >= keysymsPerKeycode || row[column + 1] == kNoSymbol);
            if (symbol == keysym || (aloneInGroup && lowerKeysym(symbol) == keysym)) {
                (secondLevel ? shifted : unshifted) = true;
            }
        }
        // A keycode is listed once at most, and as shifted only if no unshifted column gives the
        // symbol.
        if (unshifted || shifted) out.push_back({quint8(minKeycode + i), !unshifted});
    }
    return out;
}

ModifierMasks ModifierMasks::find(const KeyboardMapping& keyboard, const ModifierMapping& modifiers) {
    ModifierMasks masks;
    quint16 alt = 0, meta = 0, numLock = 0, scrollLock = 0;
    if (modifiers.keycodesPerModifier > 0) {
        // Shift, Lock and Control are fixed; Mod1 … Mod5 are assigned.
        for (int modifier = 3; modifier < 8; ++modifier) {
            const quint16 bit = quint16(1 << modifier);
            for (int k = 0; k < modifiers.keycodesPerModifier; ++k) {
                // The table is flat, one row per modifier: with 2 keycodes each, Mod4 (row 6)
                // starts at index 12. Zero marks an unused slot.
                const std::size_t index = std::size_t(modifier) * modifiers.keycodesPerModifier + std::size_t(k);
                if (index >= modifiers.keycodes.size() || modifiers.keycodes[index] == 0) continue;
                for (quint32 symbol : keyboard.keysymsOf(modifiers.keycodes[index])) {
                    if (symbol == kAltL || symbol == kAltR || symbol == kMetaL || symbol == kMetaR) alt |= bit;
                    if (symbol == kSuperL || symbol == kSuperR) meta |= bit;
                    if (symbol == kNumLock) numLock |= bit;
                    if (symbol == kScrollLock) scrollLock |= bit;
                }
            }
        }
    }
    // Prefer the usual bits when a keymap puts a key on several modifiers.
    const auto pick = [](quint16 found, quint16 usual) -> quint16 {
        // The result is a single bit: the usual one if found, else the lowest found, or 0 for
        // none.
        if (found & usual) return usual;
        for (int b = 3; b < 8; ++b) {
            if (found & (1 << b)) return quint16(1 << b);
        }
        return 0;
    };
    // Alt and Meta fall back to their usual bits and so are never 0, whereas a lock that is not
    // found stays 0 and lockCombinations skips it.
    masks.alt = alt ? pick(alt, xmod::Mod1) : xmod::Mod1;
    masks.meta = meta ? pick(meta, xmod::Mod4) : xmod::Mod4;
    masks.numLock = pick(numLock, xmod::Mod2);
    masks.scrollLock = pick(scrollLock, xmod::Mod3);
    return masks;
}

quint16 ModifierMasks::significant() const { return xmod::Shift | xmod::Control | alt | meta; }

quint16 ModifierMasks::bitsOf(Qt::KeyboardModifiers modifiers) const {
    quint16 bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= xmod::Shift;
    if (modifiers & Qt::ControlModifier) bits |= xmod::Control;
    if (modifiers & Qt::AltModifier) bits |= alt;
    if (modifiers & Qt::MetaModifier) bits |= meta;
    return bits;
}

// Other bits, such as the locks, are dropped; if Alt and Meta share a bit, both are reported.
Qt::KeyboardModifiers ModifierMasks::modifiersOf(quint16 bits) const {
    Qt::KeyboardModifiers out;
    if (bits & xmod::Shift) out |= Qt::ShiftModifier;
    if (bits & xmod::Control) out |= Qt::ControlModifier;
    if (alt && (bits & alt)) out |= Qt::AltModifier;
    if (meta && (bits & meta)) out |= Qt::MetaModifier;
    return out;
}

std::vector<quint16> ModifierMasks::lockCombinations() const {
    std::vector<quint16> locks = {xmod::Lock};
    for (quint16 lock : {numLock, scrollLock}) {
        // A lock on the same bit as a modifier that tells shortcuts apart
        // cannot be ignored.
        if (lock && !(lock & significant()) && std::find(locks.begin(), locks.end(), lock) == locks.end()) {
            locks.push_back(lock);
        }
    }
    std::vector<quint16> out;
    // Each subset number picks locks by its bits: Lock 0x02 and Num Lock 0x10 give 0, 0x02, 0x10,
    // 0x12. The mask without locks comes first.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        quint16 mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) mask |= locks[i];
        }
        out.push_back(mask);
    }
    return out;
}

// X matches a key grab's modifiers exactly, so Control (0x04) with those locks needs 0x04, 0x06,
// 0x14 and 0x16.
std::vector<quint16> ModifierMasks::grabMasks(quint16 bits) const {
    std::vector<quint16> out;
    for (quint16 locks : lockCombinations()) out.push_back(bits | locks);
    return out;
}

}  // namespace quillet
