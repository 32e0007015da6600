/*
 * Maps a ShortcutError to a short fixed phrase; the switch has no default, so a compiler that
 * warns about unhandled enumerators points here when one is added.
 */
#include "platform/hotkeys/ShortcutError.h"

namespace quillet {

QString describe(ShortcutError error) {
    switch (error) {
        case ShortcutError::AlreadyTaken:
            return QStringLiteral("already taken");
        case ShortcutError::UsedByOtherShortcut:
            return QStringLiteral("used by another shortcut");
        case ShortcutError::NotOnKeyboard:
            return QStringLiteral("not on the keyboard");
        case ShortcutError::Unsupported:
            return QStringLiteral("not supported");
        case ShortcutError::TakesTyping:
            return QStringLiteral("takes a key from typing");
        case ShortcutError::NoDisplay:
            return QStringLiteral("no display");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

}  // namespace quillet
