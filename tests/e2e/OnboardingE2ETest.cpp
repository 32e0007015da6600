// What's new at launch in the running program, on a private desktop: a
// start after an update shows the window without taking the focus and
// records the version; the next start shows nothing; a first start shows
// the welcome, whose Allow creates the calendar store; once closed, it is
// not shown again. Screenshots go to /tmp/e2e-shots/.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRect>
#include <QThread>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kWindowTitle = QStringLiteral("^Quillet$");
const QString kVersion = QStringLiteral(QUILLET_VERSION);

QJsonObject storedPreferences(const QuilletProcess& app) {
    QFile file(app.preferencesPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writePreferences(const QuilletProcess& app, const QJsonObject& preferences) {
    ASSERT_TRUE(writeFile(app.preferencesPath(), QJsonDocument(preferences).toJson()));
}

// The visible windows titled "Quillet" (the panel is hidden at launch).
// The program's windows titled "Quillet" that are mapped on the screen.
// The panel has that title too, and it is drawn once after launch while
// mapped outside the screen, where nobody sees it: that one does not count.
QByteArray visibleWindows(const QProcessEnvironment& env) {
    QByteArray windows;
    xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), kWindowTitle},
            &windows);
    QByteArray display;
    xdotool(env, {QStringLiteral("getdisplaygeometry")}, &display);
    const QList<QByteArray> size = display.trimmed().split(' ');
    const QRect screen = size.size() == 2 ? QRect(0, 0, size[0].toInt(), size[1].toInt()) : QRect();
    QList<QByteArray> shown;
    for (const QByteArray& window : windows.trimmed().split('\n')) {
        if (window.isEmpty()) continue;
        QByteArray geometry;
        xdotool(env, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window)},
                &geometry);
        QMap<QByteArray, int> values;
        for (const QByteArray& line : geometry.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        const QRect frame(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
        if (screen.isEmpty() || frame.intersects(screen)) shown << window;
    }
    return shown.join('\n');
}

QByteArray activeWindow(const QProcessEnvironment& env) {
    QByteArray window;
    xdotool(env, {QStringLiteral("getactivewindow")}, &window);
    return window.trimmed();
}

class OnboardingE2E : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
        writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    }

    // Shows what's new after an update from 0.0.9, looked at in `scheme`.
    void showAfterUpdate(const QString& scheme) {
        writePreferences(app, {{"lastOpenedVersion", "0.0.9"}, {"welcomePending", false},
                               {"appearanceColorScheme", scheme}});
        app.start();
        ASSERT_TRUE(app.waitForLog("Showing what's new from 0.0.9 to " + kVersion.toUtf8())) << app.log().constData();
        ASSERT_TRUE(eventually([&] { return !visibleWindows(env).isEmpty(); })) << app.log().constData();
        // Every part has come in by 0.6 s; software rendering on a busy
        // machine takes a while to draw the first frames.
        QThread::msleep(3000);
    }

    QuilletProcess app;
    const QProcessEnvironment env = app.environment();
};

TEST_F(OnboardingE2E, AStartAfterAnUpdateShowsWhatsNewWithoutTheFocusAndTheNextShowsNothing) {
    showAfterUpdate(QStringLiteral("light"));
    const QByteArray window = visibleWindows(env);
    EXPECT_EQ(window.split('\n').size(), 1) << window.constData();
    // By its id: the panel, drawn once off the screen after launch, has the
    // same title.
    const std::optional<QRect> frame = windowFrameOf(env, window.split('\n').value(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 460);
    EXPECT_EQ(frame->height(), 640);
    EXPECT_NE(activeWindow(env), window);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/whats-new-light.png")));
    EXPECT_EQ(storedPreferences(app).value(QStringLiteral("lastOpenedVersion")).toString(), kVersion);

    // Continue (Return, once the window has the focus) closes it.
    ASSERT_EQ(xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)}), 0);
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(eventually([&] { return visibleWindows(env).isEmpty(); })) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
    app.stop();

    // The log runs on across starts.
    const qsizetype shown = app.logCount("Showing what's new");
    const qsizetype launches = app.logCount("Launching Quillet");
    app.start();
    ASSERT_TRUE(app.waitForLogCount("Launching Quillet", launches + 1)) << app.log().constData();
    QThread::msleep(2000);
    EXPECT_EQ(app.logCount("Showing what's new"), shown) << app.log().constData();
    EXPECT_TRUE(visibleWindows(env).isEmpty());
}

TEST_F(OnboardingE2E, WhatsNewInTheDarkLook) {
    showAfterUpdate(QStringLiteral("dark"));
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/whats-new-dark.png")));
}

TEST_F(OnboardingE2E, AFirstStartShowsTheWelcomeWhoseAllowCreatesTheStoreAndTheNextShowsNothing) {
    QFile::remove(app.preferencesPath());
    const QString store = env.value(QStringLiteral("QUILLET_CALENDARS"));
    QDir(store).removeRecursively();
    app.start();
    ASSERT_TRUE(app.waitForLog("Showing the welcome")) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return !visibleWindows(env).isEmpty(); })) << app.log().constData();
    EXPECT_EQ(app.logCount("Showing what's new"), 0) << app.log().constData();
    const QJsonObject stored = storedPreferences(app);
    EXPECT_EQ(stored.value(QStringLiteral("lastOpenedVersion")).toString(), kVersion);
    EXPECT_EQ(stored.value(QStringLiteral("welcomePending")), QJsonValue(true));
    EXPECT_EQ(stored.value(QStringLiteral("welcomeVersion")).toString(), kVersion);
    // The rows have come in by 0.44 s; the first frames take a while.
    QThread::msleep(3000);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/welcome.png")));
    const std::optional<QRect> frame = windowFrameOf(env, visibleWindows(env).split('\n').value(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 480);
    EXPECT_FALSE(QFileInfo::exists(store));

    // "Allow": the first step's button, at the trailing edge of its row
    // (in the window's own coordinates).
    const QByteArray window = visibleWindows(env);
    ASSERT_EQ(xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)}), 0);
    xdotool(env, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::fromLatin1(window),
                  QStringLiteral("416"), QStringLiteral("296"), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(eventually([&] { return QFileInfo(store).isDir(); })) << app.log().constData();
    QThread::msleep(1500);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/welcome-allowed.png")));

    // Closing the window, however it closes, finishes the welcome. On a
    // loaded machine the window manager may read the key before it has
    // moved the focus to the window: then the user presses it again.
    EXPECT_TRUE(eventually([&] {
        if (visibleWindows(env).isEmpty()) return true;
        xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)});
        xdotool(env, {QStringLiteral("key"), QStringLiteral("alt+F4")});
        QThread::msleep(500);
        return visibleWindows(env).isEmpty();
    })) << app.log().constData();
    EXPECT_TRUE(eventually([&] {
        return storedPreferences(app).value(QStringLiteral("welcomePending")) == QJsonValue(false);
    }));
    EXPECT_TRUE(app.isRunning());
    app.stop();

    const qsizetype launches = app.logCount("Launching Quillet");
    app.start();
    ASSERT_TRUE(app.waitForLogCount("Launching Quillet", launches + 1)) << app.log().constData();
    QThread::msleep(2000);
    EXPECT_EQ(app.logCount("Showing the welcome"), 1) << app.log().constData();
    EXPECT_TRUE(visibleWindows(env).isEmpty());
}

}  // namespace
