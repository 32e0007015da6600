// The shell's commands and the panel's edges in the running program, on a
// private desktop: the status menu's items over DBusMenu (settings, the
// calendar application, quitting), a second launch while the settings window
// is open, and a resize drag that the next opening keeps. Screenshots go to
// /tmp/e2e-shots/.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QThread>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");
const QString kSettingsTitle = QStringLiteral("^Settings$");

bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QJsonObject storedPreferences(const QProcessEnvironment& env) {
    QFile file(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/quillet/preferences.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// With no bar on the private screen the panel hangs 6 below its top edge.
std::optional<QRect> settledPanelFrame(const QProcessEnvironment& env) { return restingFrame(env, kPanelTitle, 6); }

class ShellE2E : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
        writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
    }

    QuilletProcess app;
    const QProcessEnvironment env = app.environment();
};

TEST_F(ShellE2E, TheStatusMenuOpensOneSettingsWindowThatASecondLaunchBringsBack) {
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    TrayMenuProbe menu(env);
    ASSERT_TRUE(menu.waitForItem()) << app.log().constData();
    // No meeting and no update service: the fixed items only.
    EXPECT_TRUE(eventually([&] {
        return menu.labels() == QStringList{QStringLiteral("Settings…"), QStringLiteral("Open Calendar"),
                                            QStringLiteral("Check for Updates…"), QStringLiteral("Quit Quillet")};
    })) << menu.labels().join(QLatin1Char('|')).toStdString();

    ASSERT_TRUE(menu.click(QStringLiteral("Settings…")));
    ASSERT_TRUE(eventually([&] { return windowMapped(env, kSettingsTitle); })) << app.log().constData();
    const std::optional<QRect> frame = windowFrame(env, kSettingsTitle);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(700, 600));
    QThread::msleep(1500);  // the controls load on first use
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/settings.png")));

    // A second request shows the same window.
    ASSERT_TRUE(menu.click(QStringLiteral("Settings…")));
    QByteArray windows;
    xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), kSettingsTitle},
            &windows);
    EXPECT_EQ(windows.trimmed().split('\n').size(), 1) << windows.constData();

    // A second launch brings the open settings window back instead of the panel.
    EXPECT_EQ(runToEnd(QuilletProcess::program(), {}, env, 10000), 0);
    EXPECT_TRUE(app.waitForLog("Re-opened by a second launch")) << app.log().constData();
    QThread::msleep(500);
    EXPECT_FALSE(app.log().contains("Showing panel")) << app.log().constData();
    EXPECT_TRUE(windowMapped(env, kSettingsTitle));

    // Quit ends the program with status 0.
    ASSERT_TRUE(menu.click(QStringLiteral("Quit Quillet")));
    EXPECT_EQ(app.waitForExit(), 0) << app.log().constData();
}

// During a meeting the item's icon carries the camera; at every size it
// offers, the page and the camera keep off the square's edges, which only
// the halo reaches (at most its own opacity, never the ink's full).
TEST_F(ShellE2E, DuringAMeetingTheTrayIconKeepsItsInkOffTheEdges) {
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime(),
                      "URL:https://zoom.us/j/5551234567\r\n", -60);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    TrayMenuProbe item(env);
    ASSERT_TRUE(item.waitForItem()) << app.log().constData();
    // The meeting is joinable: the menu offers it, and the icon shows the camera.
    ASSERT_TRUE(eventually([&] { return item.labels().value(0).startsWith(QStringLiteral("Join Design review")); }))
        << item.labels().join(QLatin1Char('|')).toStdString();
    const QList<QImage> images = item.iconImages();
    ASSERT_EQ(images.size(), 9);

    const int zoom = 4;
    int width = 8;
    for (const QImage& image : images) width += image.width() * zoom + 8;
    QImage sheet(width, images.last().height() * zoom + 16, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&sheet);
    int x = 8;
    for (const QImage& image : images) {
        const int side = image.width();
        SCOPED_TRACE(side);
        ASSERT_EQ(image.height(), side);
        int edgeAlpha = 0;
        for (int i = 0; i < side; ++i) {
            for (const QPoint p : {QPoint(i, 0), QPoint(i, side - 1), QPoint(0, i), QPoint(side - 1, i)}) {
                edgeAlpha = qMax(edgeAlpha, qAlpha(image.pixel(p)));
            }
        }
        EXPECT_LE(edgeAlpha, 192);
        // The camera's body, in the lower right, is inked.
        EXPECT_EQ(qAlpha(image.pixel(side * 3 / 5, side * 17 / 20)), 255);
        painter.drawImage(QRect(x, 8, side * zoom, side * zoom), image);
        x += side * zoom + 8;
    }
    painter.end();
    QDir().mkpath(QStringLiteral("/tmp/e2e-shots"));
    EXPECT_TRUE(sheet.save(QStringLiteral("/tmp/e2e-shots/tray-icons-meeting.png")));
}

TEST_F(ShellE2E, OpenCalendarStartsTheDefaultCalendarApplication) {
    // A calendar application of the test's own, the default for text/calendar.
    const QString opened = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/calendar-opened");
    QFile::remove(opened);
    ASSERT_TRUE(writeText(env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/applications/test-calendar.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Test Calendar\nExec=touch " + opened.toUtf8() +
                              "\nMimeType=text/calendar;\n"));
    ASSERT_TRUE(writeText(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\ntext/calendar=test-calendar.desktop\n"));

    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    TrayMenuProbe menu(env);
    ASSERT_TRUE(menu.waitForItem()) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return menu.labels().contains(QStringLiteral("Open Calendar")); }));
    ASSERT_TRUE(menu.click(QStringLiteral("Open Calendar")));
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(opened); })) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}

TEST_F(ShellE2E, DraggingThePanelsFarEdgeResizesItAndTheSizeIsKept) {
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    ASSERT_TRUE(openPanelWithHotKey(app, kPanelTitle)) << app.log().constData();
    const std::optional<QRect> before = settledPanelFrame(env);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), QSize(360, 640));

    // An empty rectangle while the panel cannot be found.
    const auto panelFrame = [&] { return windowFrame(env, kPanelTitle).value_or(QRect()); };

    // Down by 100 on the bottom edge, then left by 60 on the left edge.
    const QPoint bottom(before->center().x(), before->bottom() - 1);
    xdotool(env, {QStringLiteral("mousemove"), QString::number(bottom.x()), QString::number(bottom.y())});
    xdotool(env, {QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool(env, {QStringLiteral("mousemove"), QString::number(bottom.x()), QString::number(bottom.y() + 50)});
    xdotool(env, {QStringLiteral("mousemove"), QString::number(bottom.x()), QString::number(bottom.y() + 100)});
    xdotool(env, {QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(eventually([&] { return panelFrame().size() == QSize(360, 740); }))
        << panelFrame().height();
    EXPECT_EQ(panelFrame().top(), before->top());  // the near edge stays

    const QPoint left(before->left() + 1, before->center().y());
    xdotool(env, {QStringLiteral("mousemove"), QString::number(left.x()), QString::number(left.y())});
    xdotool(env, {QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool(env, {QStringLiteral("mousemove"), QString::number(left.x() - 30), QString::number(left.y())});
    xdotool(env, {QStringLiteral("mousemove"), QString::number(left.x() - 60), QString::number(left.y())});
    xdotool(env, {QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(eventually([&] { return panelFrame().size() == QSize(420, 740); }))
        << panelFrame().width();
    EXPECT_EQ(panelFrame().right(), before->right());  // the right edge stays
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/panel-resized.png")));
    EXPECT_TRUE(eventually([&] {
        return storedPreferences(env).value(QStringLiteral("panelSize")).toString() == QStringLiteral("{420, 740}");
    })) << QJsonDocument(storedPreferences(env)).toJson().constData();

    // Closed and opened again, the panel has the size it was given.
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    ASSERT_TRUE(app.waitForLog("Hiding panel")) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); }));
    QThread::msleep(300);
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    ASSERT_TRUE(eventually([&] { return windowMapped(env, kPanelTitle); })) << app.log().constData();
    EXPECT_EQ(settledPanelFrame(env)->size(), QSize(420, 740));
}

}  // namespace

namespace {

// "-showPanelOnLaunch" drops the panel down half a second after the launch;
// only the whole argument counts.
TEST_F(ShellE2E, TheShowPanelArgumentOpensThePanelAtLaunch) {
    app.start({QStringLiteral("-showPanelOnLaunch")});
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    EXPECT_TRUE(app.waitForLog("Showing panel", 5000)) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return windowMapped(env, kPanelTitle); }));
}

TEST_F(ShellE2E, AnArgumentThatOnlyContainsItDoesNothing) {
    app.start({QStringLiteral("-showPanelOnLaunch=1"), QStringLiteral("x-showPanelOnLaunch")});
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    QThread::msleep(1500);
    EXPECT_FALSE(app.log().contains("Showing panel")) << app.log().constData();
    EXPECT_FALSE(windowMapped(env, kPanelTitle));
}

}  // namespace
