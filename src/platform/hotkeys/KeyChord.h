#pragma once

// A shortcut as X11 sees it: a key symbol and the modifiers held with it.
// The key symbol is looked up in the current keymap when grabbing, so that a
// shortcut follows the keyboard layout.

#include <QKeySequence>
#include <optional>

namespace quillet {

struct KeyChord {
    quint32 keysym = 0;
    // Among Ctrl, Alt, Shift and Meta.
    Qt::KeyboardModifiers modifiers;

    bool operator==(const KeyChord&) const = default;

    // The chord of a single-key sequence; nothing for a sequence of several
    // keys, a modifier alone, or a key without an X key symbol.
    static std::optional<KeyChord> from(const QKeySequence& sequence);
    // The X key symbol of a Qt key (letters as their lower case); 0 when
    // there is none.
    static quint32 keysymForKey(int key);

    // A key that types, edits or moves through text: a character (letters,
    // digits, punctuation, Space, the keypad's), Tab, Return, Backspace,
    // Delete, Insert, Escape, Clear, the arrows, Home, End, Page Up and Down.
    // Function keys, media keys, Print, Pause and the like are not.
    static bool isTextKey(quint32 keysym);
    // Whether a grab of this chord would take a key from typing in every
    // other program: a text key held with none of Ctrl, Alt and Super
    // (Shift alone still types).
    bool takesTyping() const;
};

}  // namespace quillet
