#pragma once

// Why a global shortcut does not work.

#include <QString>

namespace quillet {

enum class ShortcutError {
    AlreadyTaken,         // another program holds the key combination
    UsedByOtherShortcut,  // another of our shortcuts has it
    NotOnKeyboard,        // no key of the current layout gives its symbol
    Unsupported,          // not a single key with modifiers that X can grab
    TakesTyping,          // a key that types, without Ctrl, Alt or Super
    NoDisplay,            // no X display to grab on
};

// For logs and tests ("already taken", …); the settings word their own
// sentences for people.
QString describe(ShortcutError error);

}  // namespace quillet
