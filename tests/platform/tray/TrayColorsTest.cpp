// The XEmbed tray's published colours: the shade they mean, and reading them
// from a stand-in tray's selection owner on an X server of the test's own.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/tray/TrayColors.h"
#include "support/PrivateDisplay.h"

namespace {

using namespace quillet;

TEST(TrayColorsTest, ALightForegroundMeansADarkBar) {
    const struct {
        std::vector<uint32_t> values;
        std::optional<bool> dark;
    } cases[] = {
        {{0xffff, 0xffff, 0xffff}, true},
        {{0, 0, 0, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}, false},
        {{0xeeee, 0xeeee, 0xeeee, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{0x3000, 0x3000, 0x3000}, false},
        {{0xffff, 0, 0}, false},    // pure red is dark by luminance
        {{0, 0xffff, 0}, true},     // green is light
        {{0x1ffff, 0x1ffff, 0}, true},  // out-of-range values count as full
        {{0xffff, 0xffff}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(darkBarFromTrayColors(c.values), c.dark) << c.values.size();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A flush only sends the requests; another client's request may still reach the
// server first. A reply to a request sent after them means they were carried out.
void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

TEST(TrayColorsTest, ReadsTheColoursOfTheTrayThatOwnsTheSelection) {
    test::PrivateDisplay display;
    if (!display.isRunning()) GTEST_SKIP() << display.error().toStdString();
    EXPECT_EQ(readXEmbedTrayColors(display.display()), std::nullopt);  // no tray yet

    xcb_connection_t* c = xcb_connect(display.display().toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t tray = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(c, tray, atom(c, "_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    sync(c);
    EXPECT_EQ(readXEmbedTrayColors(display.display()), std::nullopt);  // a tray without colours

    const uint32_t colors[12] = {0xdddd, 0xdddd, 0xdddd, 0xffff, 0, 0, 0xffff, 0xaaaa, 0, 0, 0xffff, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, atom(c, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32, 12,
                        colors);
    sync(c);
    const std::optional<std::vector<uint32_t>> read = readXEmbedTrayColors(display.display());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::vector<uint32_t>(std::begin(colors), std::end(colors)));
    EXPECT_EQ(darkBarFromTrayColors(*read), true);
    xcb_disconnect(c);
}

}  // namespace
