// How shortcuts read in the views.

#include <gtest/gtest.h>

#include "platform/hotkeys/ShortcutLabel.h"

using namespace quillet;

namespace {

// Modifiers read Super, Ctrl, Alt, Shift in whatever order they were given, and Meta is shown as
// Super.
TEST(ShortcutLabelTest, ModifiersInOrderThenTheKey) {
    // Comma and plus are built from key codes because in shortcut text a comma separates chords
    // and a plus separates keys.
    const struct {
        QKeySequence shortcut;
        const char* label;
    } cases[] = {
        {QKeySequence(QStringLiteral("Ctrl+Alt+K")), "Ctrl+Alt+K"},
        {QKeySequence(QStringLiteral("Alt+Ctrl+K")), "Ctrl+Alt+K"},
        {QKeySequence(QStringLiteral("Shift+Meta+F5")), "Super+Shift+F5"},
        {QKeySequence(QStringLiteral("Meta+Ctrl+Alt+Shift+J")), "Super+Ctrl+Alt+Shift+J"},
        {QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Comma)), "Ctrl+,"},
        {QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Plus)), "Ctrl++"},
        {QKeySequence(QStringLiteral("Alt+Space")), "Alt+Space"},
        {QKeySequence(QStringLiteral("F12")), "F12"},
        {QKeySequence(QStringLiteral("Ctrl+PgUp")), "Ctrl+PgUp"},
        {QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(0x41b))), "Ctrl+Л"},
        {QKeySequence(QStringLiteral("Ctrl+K, Ctrl+S")), "Ctrl+K, Ctrl+S"},
        {QKeySequence(), ""},
    };
    for (const auto& c : cases) {
        // The expected labels hold UTF-8, as Л shows, so they are decoded before the comparison.
        EXPECT_EQ(shortcutLabel(c.shortcut), QString::fromUtf8(c.label)) << c.label;
    }
}

}  // namespace
