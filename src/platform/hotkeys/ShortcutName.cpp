/*
 * Each accessor holds its value in a function-local static, built once on the first call, so the
 * returned references stay valid until the program exits.
 */
#include "platform/hotkeys/ShortcutName.h"

namespace quillet {

const ShortcutName& ShortcutName::togglePanel() {
    static const ShortcutName name{QStringLiteral("togglePanel"),
                                   QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K))};
    return name;
}

const ShortcutName& ShortcutName::joinMeeting() {
    static const ShortcutName name{QStringLiteral("joinMeeting"), std::nullopt};
    return name;
}

}  // namespace quillet
