/*
 * Builds the label chord by chord, collecting the held modifiers as words, appending the key and
 * joining the parts with "+".
 */
#include "platform/hotkeys/ShortcutLabel.h"

#include <QStringList>

namespace quillet {

QString shortcutLabel(const QKeySequence& shortcut) {
    QStringList chords;
    for (int i = 0; i < shortcut.count(); ++i) {
        const QKeyCombination combination = shortcut[i];
        const Qt::KeyboardModifiers held = combination.keyboardModifiers();
        QStringList parts;
        if (held & Qt::MetaModifier) parts << QStringLiteral("Super");
        if (held & Qt::ControlModifier) parts << QStringLiteral("Ctrl");
        if (held & Qt::AltModifier) parts << QStringLiteral("Alt");
        if (held & Qt::ShiftModifier) parts << QStringLiteral("Shift");
        // The key is passed without its modifiers, so Qt names the key alone and Meta keeps the
        // name given above.
        parts << QKeySequence(combination.key()).toString(QKeySequence::NativeText);
        chords << parts.join(u'+');
    }
    return chords.join(QStringLiteral(", "));
}

}  // namespace quillet
