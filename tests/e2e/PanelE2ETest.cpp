/*
 * Drives the built program on a private desktop and follows its panel through two signs: lines in
 * the program's log, and the windows the X display reports. The panel is brought up by the hot
 * key, by a second launch and by a click in a tray host, while the last test expects a pill with
 * no panel opened. Each test begins by asking environmentReady() and skips where the display or
 * bus could not be had. The log wait comes before the window check, because the program may log a
 * change before the window follows.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStandardPaths>
#include <QThread>
#include <memory>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");

// Looks the window up by its title alone, so any mapped window titled exactly "Quillet" counts,
// not just the panel.
bool panelMapped(const QProcessEnvironment& env) { return windowMapped(env, kPanelTitle); }

}  // namespace

TEST(PanelE2E, TheToggleHotKeyMapsAndUnmapsThePanel) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    EXPECT_FALSE(panelMapped(env));

    ASSERT_TRUE(openPanelWithHotKey(app)) << app.log().constData();

    QThread::msleep(400);  // let the fade-in end
    const QString shot = QStringLiteral("/tmp/e2e-shots/panel.png");
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), shot));

    // The same key combination now has to close the panel, so this press relies on
    // openPanelWithHotKey() having left it open.
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}), 0);
    EXPECT_TRUE(app.waitForLog("Hiding panel")) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return !panelMapped(env); })) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}

TEST(PanelE2E, ASecondLaunchShowsThePanelOfTheFirst) {
    QuilletProcess first;
    QString why;
    if (!first.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    first.start();
    ASSERT_TRUE(first.waitForLog("Launching Quillet")) << first.log().constData();

    // The second copy gets the first one's environment, and with it the same XDG_RUNTIME_DIR in
    // which the running copy holds its lock. Exit code 0 within 10 s means it handed over instead
    // of staying up as a program of its own.
    EXPECT_EQ(runToEnd(QuilletProcess::program(), {}, first.environment(), 10000), 0);
    EXPECT_TRUE(first.waitForLog("Showing panel")) << first.log().constData();
    EXPECT_TRUE(eventually([&] { return panelMapped(first.environment()); })) << first.log().constData();
}

TEST(PanelE2E, AClickOnTheItemInARealTrayHostOpensThePanel) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    const QString watcher = QStandardPaths::findExecutable(QStringLiteral("status-notifier-watcher"));
    const QString host = QStandardPaths::findExecutable(QStringLiteral("gtk-sni-tray-standalone"));
    if (watcher.isEmpty() || host.isEmpty()) GTEST_SKIP() << "no StatusNotifier watcher or tray host installed";

    // Starts a helper in the private environment, so that it joins the test's display and bus
    // instead of the user's. Its standard output is dropped and its errors go to the test's own
    // output. The caller owns the process and has to keep the pointer for as long as the helper is
    // needed.
    const auto startPeer = [&](const QString& program, const QStringList& arguments) {
        auto peer = std::make_unique<QProcess>();
        peer->setProcessEnvironment(env);
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer->setStandardOutputFile(QProcess::nullDevice());
        peer->start(program, arguments);
        peer->waitForStarted(5000);
        return peer;
    };
    // The watcher goes first because tray hosts and items both register with it; the pause gives
    // it time to be there before the host looks for it.
    auto watcherProcess = startPeer(watcher, {});
    QThread::msleep(500);
    // A bar along the top edge, its items at the right end.
    auto hostProcess = startPeer(host, {QStringLiteral("--top"), QStringLiteral("--end"), QStringLiteral("-s"),
                                        QStringLiteral("28")});
    QThread::msleep(1500);

    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    app.start();
    // Registration only shows that the item was announced on the bus, not that the host has drawn
    // it, hence the further pause.
    ASSERT_TRUE(app.waitForLog("Tray item registered")) << app.log().constData();
    QThread::msleep(1000);  // the host draws the item

    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/tray-item.png")));

    // A busy machine may draw the host's item late: the click is tried again
    // until the item takes it.
    bool shown = false;
    // At most four clicks, each given 5 s to show the panel. The loop ends at the first success,
    // so no further click lands once the panel is open. The point fits the 1280 wide screen and
    // the 28 high bar: x 1266 is 14 from the right edge, y 14 is half the bar's height.
    for (int attempt = 0; attempt < 4 && !shown; ++attempt) {
        xdotool(env, {QStringLiteral("mousemove"), QStringLiteral("1266"), QStringLiteral("14"),
                      QStringLiteral("click"), QStringLiteral("1")});
        shown = app.waitForLog("Showing panel", 5000);
    }
    EXPECT_TRUE(shown) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return panelMapped(env); })) << app.log().constData();
    // The click lies inside the bar, whose strut the window manager takes out
    // of the work area: the panel hangs 6 below the bar.
    const std::optional<QRect> frame = restingFrame(env, kPanelTitle, 34);
    ASSERT_TRUE(frame);
    // 28 for the bar plus the gap of 6 gives 34. A change to the bar's size argument must be
    // carried over to this number and to the click's y.
    EXPECT_EQ(frame->top(), 34);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/tray-panel.png")));

    app.stop();
    // The program is stopped before its tray, then the host before the watcher it depends on. If
    // an ASSERT returns earlier, the QProcess destructors kill both helpers instead.
    for (QProcess* peer : {hostProcess.get(), watcherProcess.get()}) {
        peer->terminate();
        if (!peer->waitForFinished(2000)) peer->kill();
        peer->waitForFinished(2000);
    }
}

TEST(PanelE2E, AMeetingWithAVideoLinkRaisesThePillAsItStarts) {
    QuilletProcess quillet;
    QString why;
    if (!quillet.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = quillet.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    // Started 20 s ago: the meeting is starting, so its pill drops down
    // without the panel being opened.
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime(),
                      "URL:https://zoom.us/j/5551234567\r\n", -20);
    quillet.start();
    ASSERT_TRUE(quillet.waitForLog("Launching Quillet")) << quillet.log().constData();
    // Gives the width of the visible window with the panel's title, or 0 when the search finds
    // none, so it can be polled until the pill appears. From a line "WIDTH=480" the six characters
    // of the key are cut off and 480 remains.
    const auto pillWidth = [&]() -> int {
        QByteArray out;
        if (xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          kPanelTitle, QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")},
                    &out) != 0) {
            return 0;
        }
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("WIDTH=")) return line.mid(6).toInt();
        }
        return 0;
    };
    EXPECT_TRUE(eventually([&] { return pillWidth() == 480; }, 10000)) << quillet.log().constData();
    // The pill is found under the same title as the panel, so the log has to confirm that the
    // panel itself was not opened.
    EXPECT_FALSE(quillet.log().contains("Showing panel"));
}
