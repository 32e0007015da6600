#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <memory>

#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// One calendar with an event that runs now, so the panel lists it; with
// `extra` lines (a meeting link, say) in the event.
void writeFixtureStore(const QString& root, const QDateTime& now, const QByteArray& extra = {},
                       int startOffsetSeconds = -60) {
    const QString dir = root + QStringLiteral("/Work");
    ASSERT_TRUE(QDir().mkpath(dir));
    writeFile(dir + QStringLiteral("/.quillet-kind"), "events\n");
    const auto stamp = [](const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); };
    writeFile(dir + QStringLiteral("/review.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet tests//EN\r\nBEGIN:VEVENT\r\n"
              "UID:review\r\nDTSTAMP:" + stamp(now) + "\r\nDTSTART:" + stamp(now.addSecs(startOffsetSeconds)) +
                  "\r\nDTEND:" + stamp(now.addSecs(1800)) +
                  "\r\nSUMMARY:Design review\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

int xdotool(const QProcessEnvironment& env, const QStringList& arguments, QByteArray* output = nullptr) {
    return runToEnd(QStringLiteral("xdotool"), arguments, env, 5000, output);
}

bool panelMapped(const QProcessEnvironment& env) {
    return xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         kPanelTitle}) == 0;
}

// Polls `condition` for up to `timeoutMs`.
template <typename F>
bool eventually(F condition, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (condition()) return true;
        QThread::msleep(100);
    }
    return condition();
}

// Saves the whole X screen of `display` as a PNG.
bool saveScreen(const QString& display, const QString& path) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                          screen->height_in_pixels, ~0u),
                            nullptr),
        &std::free);
    if (!reply || reply->depth != 24) return false;
    const QImage image(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels,
                       QImage::Format_RGB32);
    QDir().mkpath(QFileInfo(path).path());
    return image.copy().save(path);
}

}  // namespace

TEST(PanelE2E, TheToggleHotKeyMapsAndUnmapsThePanel) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (runToEnd(QStringLiteral("xdotool"), {QStringLiteral("version")}, env, 5000) != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    EXPECT_FALSE(panelMapped(env));

    // The grab is taken during the launch; press until the first press lands.
    ASSERT_TRUE(eventually([&] {
        xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
        return app.waitForLog("Showing panel", 500);
    })) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return panelMapped(env); })) << app.log().constData();

    QThread::msleep(400);  // let the fade-in end
    const QString shot = QStringLiteral("/tmp/e2e-shots/panel.png");
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), shot));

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

    const auto startPeer = [&](const QString& program, const QStringList& arguments) {
        auto peer = std::make_unique<QProcess>();
        peer->setProcessEnvironment(env);
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer->setStandardOutputFile(QProcess::nullDevice());
        peer->start(program, arguments);
        peer->waitForStarted(5000);
        return peer;
    };
    auto watcherProcess = startPeer(watcher, {});
    QThread::msleep(500);
    // A bar along the top edge, its items at the right end.
    auto hostProcess = startPeer(host, {QStringLiteral("--top"), QStringLiteral("--end"), QStringLiteral("-s"),
                                        QStringLiteral("28")});
    QThread::msleep(1500);

    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Tray item registered")) << app.log().constData();
    QThread::msleep(1000);  // the host draws the item

    xdotool(env, {QStringLiteral("mousemove"), QStringLiteral("1266"), QStringLiteral("14"), QStringLiteral("click"),
                  QStringLiteral("1")});
    EXPECT_TRUE(app.waitForLog("Showing panel")) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return panelMapped(env); })) << app.log().constData();
    QThread::msleep(400);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/tray-panel.png")));

    app.stop();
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
    if (runToEnd(QStringLiteral("xdotool"), {QStringLiteral("version")}, env, 5000) != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // Started 20 s ago: the meeting is starting, so its pill drops down
    // without the panel being opened.
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime(),
                      "URL:https://zoom.us/j/5551234567\r\n", -20);
    quillet.start();
    ASSERT_TRUE(quillet.waitForLog("Launching Quillet")) << quillet.log().constData();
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
    EXPECT_FALSE(quillet.log().contains("Showing panel"));
}
