#pragma once

// The keyboard as the X server maps it: which keycodes carry which key
// symbols, and which modifier bits Alt, Super, Num Lock and Scroll Lock
// sit on. Plain values filled from the server (or by tests), and the pure
// rules that turn a shortcut into the grabs it needs.

#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/hotkeys/KeyChord.h"

namespace quillet {

// The X modifier bits.
namespace xmod {
inline constexpr quint16 Shift = 1 << 0;
inline constexpr quint16 Lock = 1 << 1;  // Caps Lock
inline constexpr quint16 Control = 1 << 2;
inline constexpr quint16 Mod1 = 1 << 3;
inline constexpr quint16 Mod2 = 1 << 4;
inline constexpr quint16 Mod3 = 1 << 5;
inline constexpr quint16 Mod4 = 1 << 6;
inline constexpr quint16 Mod5 = 1 << 7;
}  // namespace xmod

// A keycode on which a key symbol lies, and whether Shift is needed to reach
// it (the symbol is on the second level only).
struct KeyPosition {
    quint8 keycode = 0;
    bool needsShift = false;

    bool operator==(const KeyPosition&) const = default;
};

// The core keyboard mapping: `keysymsPerKeycode` symbols for every keycode
// from `minKeycode` on (0 for none).
struct KeyboardMapping {
    quint8 minKeycode = 8;
    quint8 keysymsPerKeycode = 0;
    std::vector<quint32> keysyms;

    // The symbols of one keycode (empty outside the mapping).
    std::vector<quint32> keysymsOf(quint8 keycode) const;
    // Every keycode that gives `keysym` on the first or second level of the
    // first two groups, in keycode order. A keycode whose first level holds
    // an upper-case letter and whose second is empty gives the lower-case
    // letter unshifted, as X reads such entries.
    std::vector<KeyPosition> positionsOf(quint32 keysym) const;
};

// The core modifier mapping: `keycodesPerModifier` keycodes (0 for unused)
// for each of Shift, Lock, Control, Mod1 … Mod5.
struct ModifierMapping {
    quint8 keycodesPerModifier = 0;
    std::vector<quint8> keycodes;
};

// Where the logical modifiers sit.
struct ModifierMasks {
    quint16 alt = xmod::Mod1;
    quint16 meta = xmod::Mod4;
    quint16 numLock = xmod::Mod2;
    quint16 scrollLock = 0;

    bool operator==(const ModifierMasks&) const = default;

    // Found from the keymaps: the modifier that holds Alt_L (or Alt_R,
    // Meta_L), Super_L (or Super_R), Num_Lock, Scroll_Lock. Missing ones keep
    // the usual bits for Alt and Super and none for the locks.
    static ModifierMasks find(const KeyboardMapping& keyboard, const ModifierMapping& modifiers);

    // The bits that tell shortcuts apart: Shift, Control, Alt, Super.
    quint16 significant() const;
    // The X bits of Qt modifiers.
    quint16 bitsOf(Qt::KeyboardModifiers modifiers) const;
    Qt::KeyboardModifiers modifiersOf(quint16 bits) const;
    // Every combination of Caps Lock, Num Lock and Scroll Lock (none first),
    // each once: a grab must be made for each, since X matches grabs on the
    // exact modifier state.
    std::vector<quint16> lockCombinations() const;
    // The masks to grab a key with `bits` held, whatever locks are on.
    std::vector<quint16> grabMasks(quint16 bits) const;
};

// A key lower case as X converts it (Latin-1 and Unicode keysyms).
quint32 lowerKeysym(quint32 keysym);

}  // namespace quillet
