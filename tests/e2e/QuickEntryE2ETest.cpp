// Quick entry in the built program on a private desktop, by keyboard alone:
// the hot key opens the panel, the typed line and Return add the event to
// the store folder.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QThread>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

// Whether the panel has drawn itself: its frame on the screen is no longer
// all black (a busy machine may take a while for the first frame).
bool panelDrawn(const QProcessEnvironment& env) {
    const std::optional<QRect> frame = windowFrame(env, QStringLiteral("^Quillet$"));
    const QString shot = QStringLiteral("/tmp/e2e-shots/quick-entry-probe.png");
    if (!frame || !saveScreen(env.value(QStringLiteral("DISPLAY")), shot)) return false;
    const QImage image(shot);
    const QRect area = frame->intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); y += 7) {
        for (int x = area.left(); x <= area.right(); x += 7) {
            if (qGray(image.pixel(x, y)) > 64) return true;
        }
    }
    return false;
}

}  // namespace

TEST(QuickEntryE2E, TypingALineAndReturnAddTheEvent) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    const QString root = env.value(QStringLiteral("QUILLET_CALENDARS"));
    writeFixtureStore(root, QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();

    ASSERT_TRUE(openPanelWithHotKey(app)) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return panelDrawn(env); }, 20000)) << app.log().constData();
    QThread::msleep(500);  // the fade-in, and the field taking the keyboard

    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Lunch Fri 1pm")}),
              0);
    QThread::msleep(300);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/quick-entry-typed.png")));
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);

    EXPECT_TRUE(eventually([&] { return filesWithSummary(root, "Lunch").size() == 1; }, 15000))
        << app.log().constData();
    QThread::msleep(500);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/quick-entry-added.png")));

    // The addition is undone in the panel, by keyboard as well.
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+z")}), 0);
    EXPECT_TRUE(eventually([&] { return filesWithSummary(root, "Lunch").isEmpty(); }, 15000))
        << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}
