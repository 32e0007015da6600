// The XEmbed fallback in a real QApplication on an X server of the test's
// own: a stand-in system tray (it owns the tray selection and embeds the
// icons that ask to dock) shows the icon, whose place becomes the anchor,
// and a click on it reaches the item.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

namespace {

// Interns `name` on the server, creating the atom when it does not exist yet, and waits for the
// answer. A failed request gives no reply and the result is XCB_ATOM_NONE; `free` accepts the null
// pointer then.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// The tray side of the XEmbed system tray protocol, as far as docking goes.
class StandInTray {
public:
    explicit StandInTray(const QString& display) {
        c_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        // Leaves `window_` at 0 when the display cannot be reached; the caller finds out through
        // `isReady()`.
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        // The values must stand in the order of their mask bits: the background pixel comes before
        // the event mask.
        const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // The position matters to the test: an icon embedded at (0, 0) of this window lies at x
        // 1000, y 0 on the screen, which is where the anchor is expected.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 1000, 0, 200, 32, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(c_, window_);
        const xcb_atom_t selection = atom(c_, "_NET_SYSTEM_TRAY_S0");
        opcode_ = atom(c_, "_NET_SYSTEM_TRAY_OPCODE");
        // From here on the window is the tray of screen 0. Interning "MANAGER" below waits for a
        // reply, and the server handles requests in order, so the ownership is in place before the
        // constructor returns.
        xcb_set_selection_owner(c_, window_, selection, XCB_CURRENT_TIME);
        // Owning the selection tells nobody by itself. This message to the root window announces
        // the new owner to clients that already run and wait for a tray.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom(c_, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window_;
        xcb_send_event(c_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(c_);
    }
    ~StandInTray() {
        if (c_) xcb_disconnect(c_);
    }

    bool isReady() const { return c_ && !xcb_connection_has_error(c_); }

    // Embeds the first icon that asks to dock; false when none asks in time.
    bool dockOne(int timeoutMs) {
        // Lives outside the lambda because the condition runs repeatedly, and a dock request may
        // turn up in a later round.
        bool docked = false;
        return QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                    // The top bit marks an event sent by another client. A dock request arrives as
                    // 0xA1, and 0xA1 & 0x7f is 0x21, the number of a client message; without the
                    // mask it would not match.
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                        if (message->type == opcode_ && message->data.data32[1] == 0 /* SYSTEM_TRAY_REQUEST_DOCK */) {
                            // The request carries the icon's window in the third field, after the
                            // time and the opcode.
                            const xcb_window_t icon = message->data.data32[2];
                            xcb_reparent_window(c_, icon, window_, 0, 0);
                            const uint32_t size[] = {24, 24};
                            xcb_configure_window(c_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                            xcb_map_window(c_, icon);
                            // Polling for events does not send buffered requests, so without the
                            // flush the icon could stay undocked while the test waits for its
                            // anchor.
                            xcb_flush(c_);
                            docked = true;
                        }
                    }
                    // xcb hands over each event as allocated memory that the caller has to free,
                    // whether or not it was a dock request.
                    free(event);
                }
                return docked;
            },
            timeoutMs);
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t opcode_ = 0;
};

// Reads the probe's report lines.
class Probe {
public:
    explicit Probe(const quillet::test::PrivateDisplay& display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        display.apply(env);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // An address that cannot be connected to keeps the probe off the session bus of whoever
        // runs the tests, where a real tray host could show the item and no fallback would be
        // needed.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        process_.setProcessEnvironment(env);
        // Standard error goes straight to the test's own output, so `waitFor` reads nothing but
        // standard output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(TRAY_FALLBACK_PROBE), {});
    }
    ~Probe() {
        // The probe is not expected to end by itself. Waiting after the kill lets the process
        // finish before `process_` is destroyed.
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool started() { return process_.waitForStarted(5000); }

    // The first line that starts with `prefix`, waiting at most `timeoutMs`.
    QString waitFor(const QString& prefix, int timeoutMs = 10000) {
        QString found;
        const bool ended = QTest::qWaitFor(
            [&] {
                while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
                // Looks through the lines kept from earlier calls too. A matching line is taken
                // out and the others stay, so the probe may report things in another order than
                // the test asks for them.
                for (qsizetype i = 0; i < lines_.size(); ++i) {
                    if (lines_[i].startsWith(prefix)) {
                        found = lines_.takeAt(i);
                        return true;
                    }
                }
                // A probe that has ended writes no more, so waiting stops early; `found` is still
                // empty then and the caller gets an empty string, as after a timeout.
                return process_.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return ended ? found : QString();
    }

private:
    QProcess process_;
    QStringList lines_;
};

TEST(TrayFallbackTest, AnXEmbedIconShowsTheItemWhenNoHostDoes) {
    quillet::test::PrivateDisplay display;
    if (!display.isRunning()) GTEST_SKIP() << display.error().toStdString();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    // The tray has to be there before the probe starts. It is also declared first, so the probe is
    // killed before the tray and the display go away.
    StandInTray tray(display.display());
    ASSERT_TRUE(tray.isReady());

    Probe probe(display);
    ASSERT_TRUE(probe.started());
    // A dock request that arrives during this wait is not lost: it stays queued on the tray's
    // connection until `dockOne` polls it.
    EXPECT_EQ(probe.waitFor(QStringLiteral("fallback")), QStringLiteral("fallback 1"));
    ASSERT_TRUE(tray.dockOne(10000)) << "the icon never asked to dock";
    const QStringList anchor = probe.waitFor(QStringLiteral("anchor")).split(u' ');
    // The line holds the word and four numbers: x, y, width and height. After a timeout the split
    // of an empty string has one element, so the test stops here before indexing.
    ASSERT_EQ(anchor.size(), 5) << "no anchor from the icon's geometry";
    EXPECT_EQ(anchor[1].toInt(), 1000);
    EXPECT_EQ(anchor[2].toInt(), 0);
    EXPECT_GT(anchor[3].toInt(), 0);

    // A left click on the icon.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    display.apply(env);
    // Aims at the middle of the icon: with the 24 by 24 size given at docking, x is 1000 + 24 / 2
    // = 1012 and y is 0 + 24 / 2 = 12.
    const QString x = QString::number(anchor[1].toInt() + anchor[3].toInt() / 2);
    const QString y = QString::number(anchor[2].toInt() + anchor[4].toInt() / 2);
    ASSERT_EQ(quillet::test::runToEnd(
                  xdotool, {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")}, env),
              0);
    const QStringList activated = probe.waitFor(QStringLiteral("activated")).split(u' ');
    ASSERT_EQ(activated.size(), 4) << "the click did not reach the item";
    // The item must report the very point that was clicked, in screen coordinates, not a position
    // within the icon.
    EXPECT_EQ(activated[1], x);
    EXPECT_EQ(activated[2], y);
    EXPECT_EQ(activated[3], QStringLiteral("0"));

    // A right click asks for the menu, which is refreshed as it opens.
    ASSERT_EQ(quillet::test::runToEnd(xdotool, {QStringLiteral("click"), QStringLiteral("3")}, env), 0);
    // The pointer has not moved since the left click, so this click lands on the icon as well.
    EXPECT_FALSE(probe.waitFor(QStringLiteral("context")).isEmpty());
    EXPECT_EQ(probe.waitFor(QStringLiteral("menu-shown")), QStringLiteral("menu-shown"));
}

}  // namespace
