#pragma once

// How a global shortcut reads in the program's views: the modifiers in Qt's
// order, with the key Qt calls Meta named Super as desktops on X11 name it,
// then the key as Qt names it ("Ctrl+Alt+K", "Super+Shift+F5", "Ctrl+,").

#include <QKeySequence>
#include <QString>

namespace quillet {

// The label of `shortcut`; chords of a longer sequence are joined by ", ",
// and an empty sequence gives "".
QString shortcutLabel(const QKeySequence& shortcut);

}  // namespace quillet
