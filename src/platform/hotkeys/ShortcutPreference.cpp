/*
 * Turns a stored preference into the shortcut to use, and a shortcut back into text. A value must
 * pass a chain of checks in effective; failing one gives the fallback, while blank text gives no
 * shortcut at all.
 */
#include "platform/hotkeys/ShortcutPreference.h"

#include "platform/hotkeys/KeyChord.h"

namespace quillet {

bool ShortcutPreference::isSingleKey(const QKeySequence& sequence) {
    if (sequence.count() != 1) return false;
    switch (sequence[0].key()) {
        case Qt::Key_unknown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
            return false;
        default:
            return sequence[0].key() != 0;
    }
}

std::optional<QKeySequence> ShortcutPreference::effective(const QVariant& stored,
                                                          const std::optional<QKeySequence>& fallback) {
    if (!stored.isValid() || stored.metaType() != QMetaType::fromType<QString>()) return fallback;
    const QString text = stored.toString().trimmed();
    // Tested after trimming, so text of spaces alone also counts as removed; it must come before
    // the parsing, whose failures mean the fallback instead.
    if (text.isEmpty()) return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (!isSingleKey(sequence)) return fallback;
    // A sequence that KeyChord::from makes no chord of is still returned; only a chord that takes
    // typing is refused.
    if (const std::optional<KeyChord> chord = KeyChord::from(sequence); chord && chord->takesTyping()) return fallback;
    return sequence;
}

QString ShortcutPreference::text(const std::optional<QKeySequence>& shortcut) {
    return shortcut ? shortcut->toString(QKeySequence::PortableText) : QString();
}

}  // namespace quillet
