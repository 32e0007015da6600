// The keys kept while the keyboard is held: every press, and releases only
// of keys pressed meanwhile.

#include <gtest/gtest.h>

#include <string>

#include "platform/hotkeys/HeldKeys.h"

using namespace quillet;

namespace {

// "+a": a goes down, "-a": a comes up (the letter stands for a keycode). The
// answer lists what is kept, in the same notation.
std::string keep(const std::string& events) {
    HeldKeys keys;
    for (std::size_t i = 0; i + 1 < events.size(); i += 2)
        keys.add(X11KeyEvent{events[i] == '+', quint8(events[i + 1]), 0, quint32(i)});
    std::string out;
    for (const X11KeyEvent& e : keys.take()) out += std::string(e.press ? "+" : "-") + char(e.keycode);
    return out;
}

}  // namespace

TEST(HeldKeysTest, KeepsPressesAndTheReleasesOfKeysPressedMeanwhile) {
    const struct {
        const char* what;
        const char* events;
        const char* kept;
    } cases[] = {
        {"typing", "+a-a+b-b", "+a-a+b-b"},
        {"a capital: shift held over the letter", "+S+d-d-S", "+S+d-d-S"},
        {"the shortcut's modifiers let go first", "-C-A+a-a", "+a-a"},
        {"a key held and repeated", "+x+x+x-x", "+x+x+x-x"},
        {"a key still down at the end", "+a-a+b", "+a-a+b"},
        {"a release twice", "+a-a-a", "+a-a"},
    };
    for (const auto& c : cases) EXPECT_EQ(keep(c.events), c.kept) << c.what;
}

TEST(HeldKeysTest, TakingEmptiesButClearingForgetsTheKeysDown) {
    HeldKeys keys;
    keys.add({true, 38, 0, 1});
    EXPECT_EQ(keys.take().size(), 1u);
    EXPECT_TRUE(keys.empty());
    // The key went down before the take: its release is kept.
    keys.add({false, 38, 0, 2});
    EXPECT_EQ(keys.size(), 1u);
    keys.add({true, 39, 0, 3});
    keys.clear();
    keys.add({false, 39, 0, 4});
    EXPECT_TRUE(keys.empty());
}
