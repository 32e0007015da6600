// From the stored preference value to the shortcut in effect, and back.

#include <gtest/gtest.h>

#include "platform/hotkeys/ShortcutName.h"
#include "platform/hotkeys/ShortcutPreference.h"

using namespace quillet;

namespace {

// Serves as the fallback in the cases below and is also the default that togglePanel must have.
const QKeySequence kCtrlAltK(QStringLiteral("Ctrl+Alt+K"));

// Three kinds of value are told apart. A missing one takes the fallback. Empty or blank text is
// the user's removal and gives no shortcut even where a fallback exists. Anything unusable, such
// as another type, two chords or a key that would take typing, counts as missing, so it gives
// nothing when there is no fallback.
TEST(ShortcutPreferenceTest, StoredValueToShortcut) {
    const struct {
        const char* what;
        QVariant stored;
        std::optional<QKeySequence> fallback;
        std::optional<QKeySequence> expected;
    } cases[] = {
        {"missing: the default", QVariant(), kCtrlAltK, kCtrlAltK},
        {"missing without default: none", QVariant(), std::nullopt, std::nullopt},
        {"empty text: removed", QString(), kCtrlAltK, std::nullopt},
        {"blank text: removed", QStringLiteral("  "), kCtrlAltK, std::nullopt},
        {"a shortcut", QStringLiteral("Ctrl+Shift+L"), kCtrlAltK, QKeySequence(QStringLiteral("Ctrl+Shift+L"))},
        {"a shortcut for a name without default", QStringLiteral("Meta+J"), std::nullopt,
         QKeySequence(QStringLiteral("Meta+J"))},
        {"any case", QStringLiteral("ctrl+alt+j"), kCtrlAltK, QKeySequence(QStringLiteral("Ctrl+Alt+J"))},
        {"a function key alone", QStringLiteral("F12"), kCtrlAltK, QKeySequence(QStringLiteral("F12"))},
        {"a letter alone: the default", QStringLiteral("K"), kCtrlAltK, kCtrlAltK},
        {"a letter with Shift: the default", QStringLiteral("Shift+J"), std::nullopt, std::nullopt},
        {"an arrow alone: the default", QStringLiteral("Left"), kCtrlAltK, kCtrlAltK},
        {"a letter with Alt", QStringLiteral("Alt+J"), kCtrlAltK, QKeySequence(QStringLiteral("Alt+J"))},
        {"two chords: the default", QStringLiteral("Ctrl+K, Ctrl+S"), kCtrlAltK, kCtrlAltK},
        {"not a key: the default", QStringLiteral("Ctrl+Frobnicate"), kCtrlAltK, kCtrlAltK},
        {"a modifier alone: the default", QStringLiteral("Ctrl"), kCtrlAltK, kCtrlAltK},
        {"another type: the default", QVariant(true), kCtrlAltK, kCtrlAltK},
        {"a number: the default", QVariant(qlonglong(40)), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortcutPreference::effective(c.stored, c.fallback), c.expected) << c.what;
    }
}

// The stored text keeps Qt's name Meta, where the label in the views says Super. No shortcut is
// stored as empty text, which effective() reads as removed and not as missing, so the default does
// not come back.
TEST(ShortcutPreferenceTest, TextToStore) {
    EXPECT_EQ(ShortcutPreference::text(kCtrlAltK), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(ShortcutPreference::text(QKeySequence(QStringLiteral("Meta+Shift+F5"))), QStringLiteral("Meta+Shift+F5"));
    EXPECT_EQ(ShortcutPreference::text(std::nullopt), QString());
    // What is stored reads back as itself.
    const QKeySequence comma(QKeyCombination(Qt::ControlModifier, Qt::Key_Comma));
    // The comma is the risky key, since it also separates chords; Ctrl with a comma must read back
    // as one chord.
    EXPECT_EQ(ShortcutPreference::effective(ShortcutPreference::text(comma), std::nullopt), comma);
}

TEST(ShortcutPreferenceTest, TheTwoNames) {
    EXPECT_EQ(ShortcutName::togglePanel().name, QStringLiteral("togglePanel"));
    EXPECT_EQ(ShortcutName::togglePanel().defaultShortcut, kCtrlAltK);
    // Without a default, a missing value leaves this name with no shortcut at all.
    EXPECT_EQ(ShortcutName::joinMeeting().name, QStringLiteral("joinMeeting"));
    EXPECT_EQ(ShortcutName::joinMeeting().defaultShortcut, std::nullopt);
    // Made once.
    EXPECT_EQ(&ShortcutName::togglePanel(), &ShortcutName::togglePanel());
}

}  // namespace
