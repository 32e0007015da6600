// The windowing layer on an X server of the test's own with a window
// manager: a window's input shape, restacking below another window's frame,
// the desktop shown, and a window kept off the taskbar and pager. The probe
// does the calls; the test reads the server's answers over a connection of
// its own.

#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QRect>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/PrivateDisplay.h"
#include "support/ProbeProcess.h"
#include "support/X11Server.h"

namespace {

using quillet::test::PrivateDisplay;
using quillet::test::ProbeProcess;
using quillet::test::runToEnd;

using quillet::test::X11Server;
using quillet::test::XcbReply;

// The input shape of `window`, as rectangles in window coordinates, top to
// bottom.
std::vector<QRect> inputShape(const X11Server& server, xcb_window_t window) {
    // Asks the server itself over the test's own connection, so the result does not rest on what
    // the probe believes it has set. A request without a reply gives an empty list, just as a
    // shape without rectangles does.
    xcb_connection_t* c = server.connection();
    std::vector<QRect> rects;
    // xcb allocates replies with malloc, which is why the holder is given std::free.
    XcbReply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr),
        &std::free);
    if (!reply) return rects;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
        rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
    }
    // Sorted by y and then x, so that the comparison with the expected list does not hang on the
    // order in which the server hands out the rectangles.
    std::sort(rects.begin(), rects.end(), [](const QRect& x, const QRect& y) {
        return std::make_pair(x.y(), x.x()) < std::make_pair(y.y(), y.x());
    });
    return rects;
}

// Returns what the tool printed, read as UTF-8. The tool is looked up on the path, which works
// because SetUp has skipped the test if it is not there.
QString run(const QString& tool, const QStringList& arguments, const QProcessEnvironment& env) {
    QByteArray output;
    runToEnd(QStandardPaths::findExecutable(tool), arguments, env, 10000, &output);
    return QString::fromUtf8(output);
}

// Each test gets a display, a probe process and a server connection of its own, as gtest builds a
// new fixture object per test. Shapes, stacking and the desktop shown therefore do not carry over
// from one test to the next.
class WindowingX11 : public testing::Test {
protected:
    // The steps depend on each other: the display must run before its settings go into the
    // environment, the probe starts with that environment, and its ready line supplies the ids. A
    // missing tool or display skips the test; a probe that does not start fails it. In both cases
    // the test body does not run.
    void SetUp() override {
        for (const char* tool : {"openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is missing";
        }
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{QStringLiteral("1024x768x24"), true});
        if (!display->isRunning()) GTEST_SKIP() << display->error().toStdString();
        env = QProcessEnvironment::systemEnvironment();
        display->apply(env);
        // Makes Qt in the probe use X11 even when the tests themselves are run from a Wayland
        // session.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Replaces a session bus address inherited from the surrounding desktop.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        probe = std::make_unique<ProbeProcess>(QStringLiteral(WINDOWING_PROBE), QStringList{}, env);
        ASSERT_TRUE(probe->isStarted());
        // The probe prints this line only once both windows are exposed, so the tests need no wait
        // of their own for mapping. "ready 123 456" splits into three words, and the size is
        // checked before the ids are taken out of it.
        const QStringList ready = probe->lineStartingWith(QStringLiteral("ready ")).split(QLatin1Char(' '));
        ASSERT_EQ(ready.size(), 3);
        a = ready[1].toUInt();
        b = ready[2].toUInt();
        server = std::make_unique<X11Server>(display->display());
        ASSERT_TRUE(server->ok());
    }

    // Members are destroyed in reverse order: the connection closes first, then the probe goes,
    // and the display they both use goes last. Keep the declarations in this order.
    std::unique_ptr<PrivateDisplay> display;
    QProcessEnvironment env;
    std::unique_ptr<ProbeProcess> probe;
    std::unique_ptr<X11Server> server;
    // The id of A's own window, not of the frame the window manager puts around it.
    xcb_window_t a = 0;
    xcb_window_t b = 0;
};

// The cases share one window and run in order, each replacing the shape before it. "unshape"
// follows the empty shape so that getting the whole window back is a visible change; 200 by 100 is
// the size the probe gives B.
TEST_F(WindowingX11, TheInputShapeIsTheRegionGivenNothingOrTheWholeWindow) {
    struct Case {
        const char* command;
        std::vector<QRect> shape;
    };
    const Case cases[] = {
        {"shape 10 10 40 20 100 50 30 30", {QRect(10, 10, 40, 20), QRect(100, 50, 30, 30)}},
        {"shape", {}},
        {"unshape", {QRect(0, 0, 200, 100)}},
        {"shape 0 0 5 5", {QRect(0, 0, 5, 5)}},
    };
    for (const Case& c : cases) {
        probe->send(QString::fromLatin1(c.command));
        // The command is carried out in another process, so the shape is read only after the probe
        // has answered.
        ASSERT_EQ(probe->nextLine(), QStringLiteral("shaped")) << c.command;
        EXPECT_EQ(inputShape(*server, b), c.shape) << c.command;
    }
}

// The window's content stays where it is drawn: a shape cuts input only.
TEST_F(WindowingX11, ThePointerOutsideTheInputShapeIsOverTheWindowBelow) {
    // B's corner is at (150, 150) on the screen, so this leaves it input from 150 to 169 in both
    // directions.
    probe->send(QStringLiteral("shape 0 0 20 20"));
    ASSERT_EQ(probe->nextLine(), QStringLiteral("shaped"));
    QByteArray under;
    // (250, 200) lies on B outside its shape, and on A.
    runToEnd(
        QStandardPaths::findExecutable(QStringLiteral("xdotool")),
        {QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("200"), QStringLiteral("getmouselocation")},
        env, 10000, &under);
    // In B's coordinates the point is (100, 50), far outside the 20 by 20 square. xdotool prints
    // the window under the pointer as "window:" and its id in decimal, which is how the probe's
    // ids are written too.
    EXPECT_FALSE(QString::fromLatin1(under).contains(QStringLiteral("window:%1").arg(b))) << under.toStdString();
    // (155, 155) is (5, 5) in B, inside the shape. This second half shows that B still takes input
    // there, so the first result cannot come from a B that takes none at all.
    runToEnd(
        QStandardPaths::findExecutable(QStringLiteral("xdotool")),
        {QStringLiteral("mousemove"), QStringLiteral("155"), QStringLiteral("155"), QStringLiteral("getmouselocation")},
        env, 10000, &under);
    EXPECT_TRUE(QString::fromLatin1(under).contains(QStringLiteral("window:%1").arg(b))) << under.toStdString();
}

TEST_F(WindowingX11, RestackingPutsTheWindowDirectlyBelowTheOthersFrame) {
    // The list runs from bottom to top, so a higher index is nearer the viewer. A window that is
    // not in the list gets the list's length as its position.
    const auto position = [&](xcb_window_t w) {
        const std::vector<xcb_window_t> order = server->stacking();
        return int(std::find(order.begin(), order.end(), w) - order.begin());
    };
    // Mapped last, B is on top.
    probe->send(QStringLiteral("raise"));
    ASSERT_EQ(probe->nextLine(), QStringLiteral("raised"));
    const std::vector<xcb_window_t> before = server->stacking();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), b);

    probe->send(QStringLiteral("below"));
    const QString frameLine = probe->nextLine();
    ASSERT_TRUE(frameLine.startsWith(QStringLiteral("frame "))) << frameLine.toStdString();
    const xcb_window_t frame = frameLine.mid(6).toUInt();
    // The window manager put a frame around A; B is no child of it.
    EXPECT_NE(frame, a);
    // Directly below means neighbours in the list: with B at 3 the frame has to be at 4. The order
    // is polled for up to five seconds, because the new order may reach the server after the
    // probe's answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return position(b) + 1 == position(frame); }, 5000));
}

TEST_F(WindowingX11, TheDesktopShownIsFollowedAndTheWindowStaysOffTheTaskbar) {
    // The states are read from A's own window, where the window manager protocol keeps them, and
    // not from its frame.
    const QString props =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(a), QStringLiteral("_NET_WM_STATE")}, env);
    EXPECT_TRUE(props.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << props.toStdString();
    EXPECT_TRUE(props.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << props.toStdString();
    // Staying off the taskbar must not be bought by making the window sticky.
    EXPECT_FALSE(props.contains(QStringLiteral("_NET_WM_STATE_STICKY"))) << props.toStdString();

    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // Desktops count from 0, so this is the second one. Leaving the first desktop is also what
    // makes the later return to 0 a change that gets reported.
    runToEnd(xdotool, {QStringLiteral("set_desktop"), QStringLiteral("1")}, env);
    EXPECT_EQ(probe->lineStartingWith(QStringLiteral("desktop ")), QStringLiteral("desktop 1"));
    runToEnd(xdotool, {QStringLiteral("set_desktop"), QStringLiteral("0")}, env);
    EXPECT_EQ(probe->lineStartingWith(QStringLiteral("desktop ")), QStringLiteral("desktop 0"));
    // Setting the desktop already shown is no change.
    runToEnd(xdotool, {QStringLiteral("set_desktop"), QStringLiteral("0")}, env);
    // Both earlier reports have been read by now, so a line within this half second would be a
    // report without a change.
    EXPECT_TRUE(probe->staysQuiet(500));
}

}  // namespace
