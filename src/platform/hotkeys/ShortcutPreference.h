#pragma once

// How a shortcut is kept among the preferences: under its name, as portable
// key-sequence text ("Ctrl+Alt+K"). An empty text means the user removed the
// shortcut; no value at all means the default.

#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <optional>

namespace quillet {

class ShortcutPreference {
public:
    ShortcutPreference() = delete;

    // The shortcut that `stored` (the preference value, invalid when there is
    // none) gives a name whose default is `fallback`. Text that names no
    // single key with modifiers, or a key that types without Ctrl, Alt or
    // Super (which the program never stores), and values of another type,
    // count as no value: the default applies.
    static std::optional<QKeySequence> effective(const QVariant& stored, const std::optional<QKeySequence>& fallback);

    // The text to store: portable key-sequence text, "" for none.
    static QString text(const std::optional<QKeySequence>& shortcut);

    // A single key, with or without modifiers, that is not itself a
    // modifier: what a global shortcut can be.
    static bool isSingleKey(const QKeySequence& sequence);
};

}  // namespace quillet
