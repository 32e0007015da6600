// A held key counts once, whether the server marks repeats or not.

#include <gtest/gtest.h>

#include <string>

#include "platform/hotkeys/KeyRepeatFilter.h"

using namespace quillet;

namespace {

// "p": press, "r": release, "R": release with a press right behind it at the
// same time. The answer marks each event: "+" counted, "." ignored.
std::string run(const std::string& events, quint8 keycode = 45) {
    KeyRepeatFilter filter;
    std::string out;
    for (char e : events) {
        bool counted = false;
        if (e == 'p') counted = filter.press(keycode);
        if (e == 'r') counted = filter.release(keycode, false);
        if (e == 'R') counted = filter.release(keycode, true);
        out += counted ? '+' : '.';
    }
    return out;
}

TEST(KeyRepeatFilterTest, OnePressAndOneReleasePerHold) {
    const struct {
        const char* what;
        const char* events;
        const char* counted;
    } cases[] = {
        {"a tap", "pr", "++"},
        {"held, repeats marked by the server", "ppppr", "+...+"},
        {"held, repeats as release and press", "pRpRpr", "+....+"},
        {"two taps", "prpr", "++++"},
        {"a release without a press", "r", "."},
        {"a second release", "prr", "++."},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.events), c.counted) << c.what;
}

TEST(KeyRepeatFilterTest, KeysAreApartAndResetForgetsThem) {
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(10));
    EXPECT_TRUE(filter.press(11));
    EXPECT_TRUE(filter.isDown(10));
    EXPECT_TRUE(filter.release(11, false));
    EXPECT_TRUE(filter.isDown(10));
    filter.reset();
    EXPECT_FALSE(filter.isDown(10));
    EXPECT_FALSE(filter.release(10, false));
    EXPECT_TRUE(filter.press(10));
}

}  // namespace
