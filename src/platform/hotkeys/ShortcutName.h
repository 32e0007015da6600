#pragma once

// The named global shortcuts of the program. The name is the key under which
// the user's choice is stored; the default applies until the user records
// another shortcut or removes it.

#include <QKeySequence>
#include <QString>
#include <optional>

namespace quillet {

struct ShortcutName {
    QString name;
    std::optional<QKeySequence> defaultShortcut;

    bool operator==(const ShortcutName&) const = default;

    // "togglePanel": show or hide the panel; Ctrl+Alt+K by default.
    static const ShortcutName& togglePanel();
    // "joinMeeting": join the current meeting; no default.
    static const ShortcutName& joinMeeting();
};

}  // namespace quillet
