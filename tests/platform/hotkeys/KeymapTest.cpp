// Shortcuts to key symbols, key symbols to keycodes in a made-up keymap, the
// modifier bits found in it, and the lock combinations a grab needs.

#include <gtest/gtest.h>

#include "platform/hotkeys/KeyChord.h"
#include "platform/hotkeys/Keymap.h"

using namespace quillet;

namespace {

// Latin-1 symbols have their character code as value, so k (0x6b) and K (0x4b) lie 0x20 apart. The
// values are written out here, which keeps the X11 headers out of the test.
constexpr quint32 XK_a = 0x61, XK_k = 0x6b, XK_K = 0x4b, XK_1 = 0x31, XK_exclam = 0x21, XK_comma = 0x2c;
// Cyrillic has its own values below 0x01000000. The shortcut cases further down expect the Unicode
// form 0x0100043b for the same letter instead.
constexpr quint32 XK_Cyrillic_el = 0x6cc, XK_Cyrillic_EL = 0x6ec;
constexpr quint32 XK_Alt_L = 0xffe9, XK_Meta_L = 0xffe7, XK_Super_L = 0xffeb, XK_Num_Lock = 0xff7f;
constexpr quint32 XK_Scroll_Lock = 0xff14, XK_Shift_L = 0xffe1, XK_Control_L = 0xffe3, XK_Caps_Lock = 0xffe5;
constexpr quint32 XK_Mode_switch = 0xff7e;

// Keycodes from 8, four symbols each (two groups of two levels).
KeyboardMapping fakeKeyboard() {
    // The position of a row is its keycode: the first row is minKeycode, 8, and each later one is
    // one higher. A row put in between moves every keycode after it, which breaks the expected
    // positions and the keycodes handed to fakeModifiers.
    KeyboardMapping m;
    m.minKeycode = 8;
    m.keysymsPerKeycode = 4;
    const auto row = [&](std::initializer_list<quint32> symbols) {
        std::vector<quint32> r(symbols);
        // Every keycode must fill keysymsPerKeycode slots, or the rows after a short one would be
        // read at the wrong offset. Zero stands for no symbol, and a row of more than four would
        // lose its tail here.
        r.resize(4, 0);
        m.keysyms.insert(m.keysyms.end(), r.begin(), r.end());
    };
    row({XK_a, 0x41});                                  // 8
    row({XK_k, XK_K, XK_Cyrillic_el, XK_Cyrillic_EL});  // 9
    row({XK_1, XK_exclam});                             // 10
    row({XK_K});                                        // 11: an upper-case letter alone
    row({XK_comma, 0x3c});                              // 12
    row({0, 0, XK_k, XK_K});                            // 13: k in the second group only
    row({XK_Alt_L, XK_Meta_L});                         // 14
    row({XK_Super_L});                                  // 15
    row({XK_Num_Lock});                                 // 16
    row({XK_Scroll_Lock});                              // 17
    row({XK_Shift_L});                                  // 18
    row({XK_Control_L});                                // 19
    row({XK_Caps_Lock});                                // 20
    row({XK_Mode_switch});                              // 21
    row({0x21, 0, 0, 0});                               // 22: "!" unshifted
    return m;
}

// Shift, Lock, Control, Mod1 … Mod5, two keycodes each.
ModifierMapping fakeModifiers(std::initializer_list<std::pair<int, quint8>> placed) {
    // Builds the flat table of eight modifiers with two slots each. A pair is the modifier's
    // index, from Shift at 0 to Mod5 at 7, and a keycode: {5, 14} puts keycode 14 into slot 10,
    // the first one of Mod3.
    ModifierMapping m;
    m.keycodesPerModifier = 2;
    m.keycodes.assign(16, 0);
    std::vector<int> used(8, 0);
    // used counts the slots already filled for each modifier, so a second keycode lands beside the
    // first. A third would spill into the next modifier's slots, and for Mod5 past the end of the
    // table.
    for (const auto& [modifier, keycode] : placed) m.keycodes[std::size_t(modifier * 2 + used[modifier]++)] = keycode;
    return m;
}

// A letter becomes its lower-case symbol and Shift stays a modifier, so Ctrl+Shift+K holds k and
// not K. Ä is in Latin-1 and gives 0xe4; Л is not and gives 0x01000000 plus its lower-case code
// point 0x43b. Two chords, a modifier alone and an empty sequence have no single key and give
// nothing.
TEST(KeymapTest, ShortcutsToKeySymbols) {
    const struct {
        const char* sequence;
        std::optional<KeyChord> expected;
    } cases[] = {
        {"Ctrl+Alt+K", KeyChord{XK_k, Qt::ControlModifier | Qt::AltModifier}},
        {"Ctrl+Shift+K", KeyChord{XK_k, Qt::ControlModifier | Qt::ShiftModifier}},
        {"Meta+1", KeyChord{XK_1, Qt::MetaModifier}},
        {"Ctrl+,", KeyChord{XK_comma, Qt::ControlModifier}},
        {"F5", KeyChord{0xffc2, Qt::NoModifier}},
        {"Ctrl+Return", KeyChord{0xff0d, Qt::ControlModifier}},
        {"Alt+Space", KeyChord{0x20, Qt::AltModifier}},
        {"Ctrl+Left", KeyChord{0xff51, Qt::ControlModifier}},
        {"Ctrl+Ä", KeyChord{0xe4, Qt::ControlModifier}},
        {"Ctrl+Л", KeyChord{0x0100043b, Qt::ControlModifier}},
        {"Ctrl+K, Ctrl+S", std::nullopt},
        {"Ctrl", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyChord::from(QKeySequence(QString::fromUtf8(c.sequence))), c.expected) << c.sequence;
    }
}

// Which shortcuts would take a key from typing in every other program: a
// key that types, edits or moves through text needs Ctrl, Alt or Super;
// Shift alone still types. Other keys may stand alone.
TEST(KeymapTest, ShortcutsThatWouldTakeTyping) {
    const struct {
        const char* sequence;
        bool takesTyping;
    } cases[] = {
        {"K", true},
        {"Shift+K", true},
        {"1", true},
        {"Shift+1", true},
        {",", true},
        {"Space", true},
        {"Shift+Space", true},
        {"Ä", true},
        {"Л", true},
        {"Return", true},
        {"Enter", true},
        {"Tab", true},
        {"Backspace", true},
        {"Shift+Del", true},
        {"Ins", true},
        {"Esc", true},
        {"Left", true},
        {"Shift+PgDown", true},
        {"Home", true},
        {"End", true},
        {"Ctrl+K", false},
        {"Alt+K", false},
        {"Meta+K", false},
        {"Ctrl+Shift+1", false},
        {"Alt+Space", false},
        {"Meta+Left", false},
        {"F1", false},
        {"Shift+F12", false},
        {"F35", false},
        {"Print", false},
        {"Pause", false},
        {"Volume Up", false},
        {"Media Play", false},
    };
    for (const auto& c : cases) {
        const std::optional<KeyChord> chord = KeyChord::from(QKeySequence(QString::fromUtf8(c.sequence)));
        // The chord is dereferenced next, so a sequence that gives none has to end the test here.
        ASSERT_TRUE(chord) << c.sequence;
        EXPECT_EQ(chord->takesTyping(), c.takesTyping) << c.sequence;
    }
    // The keypad's keys type too; its last one comes right before F1.
    EXPECT_TRUE(KeyChord::isTextKey(0xffb0));   // KP_0
    // The range ends exactly here: 0xffbd still types and 0xffbe, one higher, is F1, which may
    // stand alone.
    EXPECT_TRUE(KeyChord::isTextKey(0xffbd));   // KP_Equal
    EXPECT_FALSE(KeyChord::isTextKey(0xffbe));  // F1
}

// A position is a keycode and whether Shift is needed to reach the symbol there. Positions come in
// rising keycode order and the comparison depends on it. The group is not part of the answer: k in
// the third slot of keycode 13 is the first level of the second group, so it is listed without
// Shift.
TEST(KeymapTest, KeySymbolsToKeycodes) {
    const KeyboardMapping keyboard = fakeKeyboard();
    const struct {
        const char* what;
        quint32 keysym;
        std::vector<KeyPosition> expected;
    } cases[] = {
        {"a letter on its key", XK_a, {{8, false}}},
        {"k on its key, alone upper case, and in the second group", XK_k, {{9, false}, {11, false}, {13, false}}},
        {"a second-level symbol needs Shift", XK_exclam, {{10, true}, {22, false}}},
        {"a symbol of the second group", XK_Cyrillic_el, {{9, false}}},
        {"not on the keyboard", 0xffc2, {}},
        {"no symbol", 0, {}},
    };
    // Symbol 0 must find nothing although the padded rows are full of zeros; otherwise nearly
    // every key would match.
    for (const auto& c : cases) EXPECT_EQ(keyboard.positionsOf(c.keysym), c.expected) << c.what;

    // The row comes back with its padding. Keycode 7 lies below the first one and 200 beyond the
    // last, 22; both give an empty list instead of reading outside the table.
    EXPECT_EQ(keyboard.keysymsOf(10), (std::vector<quint32>{XK_1, XK_exclam, 0, 0}));
    EXPECT_TRUE(keyboard.keysymsOf(7).empty());
    EXPECT_TRUE(keyboard.keysymsOf(200).empty());
    EXPECT_TRUE(KeyboardMapping{}.positionsOf(XK_k).empty());
}

// The masks are listed as Alt, Super, Num Lock, Scroll Lock. In the first case Alt_L is keycode
// 14, which sits under modifier 3, so the Alt bit is Mod1. Alt and Super fall back to Mod1 and
// Mod4 when no modifier holds their key, while a lock that is not found gives 0, which means there
// is no bit to ignore.
TEST(KeymapTest, ModifierBitsFoundInTheKeymap) {
    const KeyboardMapping keyboard = fakeKeyboard();
    const struct {
        const char* what;
        ModifierMapping modifiers;
        ModifierMasks expected;
    } cases[] = {
        {"the usual places", fakeModifiers({{0, 18}, {1, 20}, {2, 19}, {3, 14}, {4, 16}, {6, 15}}),
         ModifierMasks{xmod::Mod1, xmod::Mod4, xmod::Mod2, 0}},
        {"Num Lock on Mod3, Scroll Lock on Mod5", fakeModifiers({{3, 14}, {5, 16}, {7, 17}, {6, 15}}),
         ModifierMasks{xmod::Mod1, xmod::Mod4, xmod::Mod3, xmod::Mod5}},
        {"Alt on Mod4 and Super on Mod3", fakeModifiers({{6, 14}, {5, 15}, {4, 16}}),
         ModifierMasks{xmod::Mod4, xmod::Mod3, xmod::Mod2, 0}},
        {"Alt on two modifiers: the usual one wins", fakeModifiers({{5, 14}, {3, 14}, {4, 16}}),
         ModifierMasks{xmod::Mod1, xmod::Mod4, xmod::Mod2, 0}},
        {"nothing assigned", ModifierMapping{}, ModifierMasks{xmod::Mod1, xmod::Mod4, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ModifierMasks::find(keyboard, c.modifiers), c.expected) << c.what;
}

// X matches the modifiers of a grab exactly, so a shortcut grabbed without the lock bits would
// stay silent while Caps Lock or Num Lock is on. Each distinct lock bit doubles the list: two
// locks give four masks, three give eight. The order is compared too: the plain bits come first,
// then each further lock is added to all masks so far.
TEST(KeymapTest, EveryLockCombinationIsGrabbed) {
    using namespace xmod;
    const struct {
        const char* what;
        ModifierMasks masks;
        quint16 bits;
        std::vector<quint16> expected;
    } cases[] = {
        {"Caps and Num Lock",
         ModifierMasks{Mod1, Mod4, Mod2, 0},
         Control | Mod1,
         {Control | Mod1, Control | Mod1 | Lock, Control | Mod1 | Mod2, Control | Mod1 | Lock | Mod2}},
        {"Caps, Num and Scroll Lock",
         ModifierMasks{Mod1, Mod4, Mod2, Mod5},
         Control,
         {Control, Control | Lock, Control | Mod2, Control | Lock | Mod2, Control | Mod5, Control | Lock | Mod5,
          Control | Mod2 | Mod5, Control | Lock | Mod2 | Mod5}},
        {"no Num Lock", ModifierMasks{Mod1, Mod4, 0, 0}, Mod4, {Mod4, Mod4 | Lock}},
        {"Num Lock on the Alt bit is not ignored",
         ModifierMasks{Mod1, Mod4, Mod1, 0},
         Control,
         {Control, Control | Lock}},
        {"Scroll Lock on the Num Lock bit counts once",
         ModifierMasks{Mod1, Mod4, Mod2, Mod2},
         Shift,
         {Shift, Shift | Lock, Shift | Mod2, Shift | Lock | Mod2}},
    };
    // Two cases guard against bad lock bits. Were Num Lock on the Alt bit ignored, a grab for Ctrl
    // would also take Ctrl+Alt. Were Scroll Lock on the Num Lock bit counted again, the same masks
    // would be listed twice.
    for (const auto& c : cases) EXPECT_EQ(c.masks.grabMasks(c.bits), c.expected) << c.what;
}

TEST(KeymapTest, QtModifiersToBitsAndBack) {
    // Default masks already mean Alt on Mod1 and Super on Mod4, without a keymap being read.
    const ModifierMasks usual;
    const ModifierMasks moved{xmod::Mod4, xmod::Mod3, xmod::Mod2, 0};
    const struct {
        Qt::KeyboardModifiers modifiers;
        quint16 usualBits;
        quint16 movedBits;
    } cases[] = {
        {Qt::ControlModifier | Qt::AltModifier, xmod::Control | xmod::Mod1, xmod::Control | xmod::Mod4},
        {Qt::ShiftModifier | Qt::MetaModifier, xmod::Shift | xmod::Mod4, xmod::Shift | xmod::Mod3},
        {Qt::NoModifier, 0, 0},
    };
    // Both directions run on both layouts. Shift and Control keep their bits, and just Alt and
    // Super follow the masks: Ctrl+Alt is Control with Mod1 on the usual layout and Control with
    // Mod4 on the moved one.
    for (const auto& c : cases) {
        EXPECT_EQ(usual.bitsOf(c.modifiers), c.usualBits);
        EXPECT_EQ(moved.bitsOf(c.modifiers), c.movedBits);
        EXPECT_EQ(usual.modifiersOf(c.usualBits), c.modifiers);
        EXPECT_EQ(moved.modifiersOf(c.movedBits), c.modifiers);
    }
    // Locks and buttons say nothing about modifiers.
    EXPECT_EQ(usual.modifiersOf(xmod::Lock | xmod::Mod2 | 0x100), Qt::NoModifier);
    // These are the bits left for comparing a key event with a shortcut; Lock and Mod2 are
    // missing, so lock keys cannot spoil a match.
    EXPECT_EQ(usual.significant(), xmod::Shift | xmod::Control | xmod::Mod1 | xmod::Mod4);
}

// 0xd7 is the multiplication sign in the middle of the Latin-1 capitals. Adding 0x20 as for Ä
// (0xc4 to 0xe4) would turn it into the division sign, so it has to stay. Unicode symbols fold by
// their code point, 0x41b to 0x43b, and keys such as Return come back unchanged.
TEST(KeymapTest, LowerCaseOfKeySymbols) {
    const struct {
        quint32 keysym;
        quint32 lower;
    } cases[] = {{0x4b, 0x6b},     {0x6b, 0x6b}, {0xc4, 0xe4}, {0xd7, 0xd7}, {0x0100041b, 0x0100043b},
                 {0xff0d, 0xff0d}, {0x31, 0x31}};
    for (const auto& c : cases) EXPECT_EQ(lowerKeysym(c.keysym), c.lower) << std::hex << c.keysym;
}

}  // namespace
