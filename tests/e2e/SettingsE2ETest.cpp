// The settings window of the running program on a private desktop with a
// window manager: its first show, 700 × 600 and centred, its frame kept
// and restored, its place in the taskbar's list (and the panel's absence
// from it), and the answers to a later launch: the open window brought
// forward with that launch's startup notification ended, a minimised one
// restored, and with none the panel. Then the General tab as a user meets
// it, found through the accessibility bus and used with the pointer and the
// keyboard: a Menu Bar tile changes the tray item's label at once, and a
// hot key recorded there opens the panel. A theme chosen in the Appearance
// tab repaints the open panel. The store tabs the same way: a calendar
// switched off in the Calendars tab leaves the open panel, and the calendar
// chosen in the New Events tab receives the next quick-entry addition.
// Screenshots go to /tmp/e2e-shots/ and, for the General tab, to
// /tmp/s31-general-shots/.

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMargins>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "e2e/AccessibilityProbe.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "platform/app/AppInfo.h"

using namespace quillet::test;

namespace {

const QString kSettingsTitle = QStringLiteral("^Settings$");
const QString kPanelTitle = QStringLiteral("^Quillet$");

QString run(const QString& tool, const QStringList& arguments, const QProcessEnvironment& env) {
    QByteArray output;
    runToEnd(QStandardPaths::findExecutable(tool), arguments, env, 10000, &output);
    return QString::fromUtf8(output);
}

// The numbers of an xprop line ("_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 1"
// or "window id # 0x1, 0x2").
QList<quint64> numbers(const QString& line) {
    QList<quint64> found;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    const qsizetype from = hash >= 0 ? hash + 1 : equals + 1;
    if (from <= 0) return found;
    for (const QString& word : line.mid(from).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const QString trimmed = word.trimmed();
        const quint64 value = trimmed.startsWith(QStringLiteral("0x")) ? trimmed.mid(2).toULongLong(&ok, 16)
                                                                        : trimmed.toULongLong(&ok);
        if (ok) found << value;
    }
    return found;
}

QList<quint64> rootProperty(const QProcessEnvironment& env, const char* name) {
    return numbers(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)}, env));
}

QString windowProperty(const QProcessEnvironment& env, quint64 window, const char* name) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)}, env)
        .trimmed();
}

// The windows a taskbar lists: the managed ones (_NET_CLIENT_LIST) that
// ask to be left out of none (_NET_WM_STATE_SKIP_TASKBAR).
QList<quint64> taskbarWindows(const QProcessEnvironment& env) {
    QList<quint64> listed;
    for (const quint64 window : rootProperty(env, "_NET_CLIENT_LIST")) {
        if (!windowProperty(env, window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
            listed << window;
    }
    return listed;
}

// The first shown window whose name matches; 0 for none.
quint64 shownWindow(const QProcessEnvironment& env, const QString& pattern) {
    QByteArray out;
    xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, &out);
    return out.trimmed().split('\n').value(0).toULongLong();
}

// The window's frame on the screen: its inside and the decorations the
// window manager put around it.
QRect frameOf(const QProcessEnvironment& env, quint64 window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, env);
    const auto field = [&](const char* name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return match.captured(1).toInt();
    };
    const QRect inside(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    const QList<quint64> extents = numbers(windowProperty(env, window, "_NET_FRAME_EXTENTS"));
    if (extents.size() != 4) return inside;
    return inside.marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
}

QSize insideOf(const QProcessEnvironment& env, quint64 window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, env);
    const auto field = [&](const char* name) {
        return QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(\\d+)")).match(info).captured(1).toInt();
    };
    return QSize(field("Width"), field("Height"));
}

QJsonObject preferences(const QuilletProcess& app) {
    QFile file(app.preferencesPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QRect keptFrame(const QuilletProcess& app) {
    const QJsonArray frame = preferences(app).value(QStringLiteral("settingsWindowFrame")).toArray();
    if (frame.size() != 4) return {};
    return QRect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
}

class SettingsE2E : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        for (const char* tool : {"xdotool", "xprop", "xwininfo"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
        }
        writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());
        prepareXdotool(env);
    }

    // Starts the program with `kept` (if any) as the kept frame and the
    // preferences `stored`, and opens the settings from the status menu;
    // the window's id.
    quint64 openSettings(const QJsonArray& kept = {}, QJsonObject stored = {}) {
        stored.insert(QStringLiteral("lastOpenedVersion"), QStringLiteral(QUILLET_VERSION));
        stored.insert(QStringLiteral("welcomePending"), false);
        if (!kept.isEmpty()) stored.insert(QStringLiteral("settingsWindowFrame"), kept);
        EXPECT_TRUE(writeFile(app.preferencesPath(), QJsonDocument(stored).toJson()));
        app.start();
        EXPECT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
        EXPECT_TRUE(menu.waitForItem()) << app.log().constData();
        EXPECT_TRUE(eventually([&] { return menu.labels().contains(QStringLiteral("Settings…")); }));
        // The pointer on the screen, where the window is to show.
        xdotool(env, {QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
        EXPECT_TRUE(menu.click(QStringLiteral("Settings…")));
        EXPECT_TRUE(eventually([&] { return windowMapped(env, kSettingsTitle); })) << app.log().constData();
        const quint64 window = shownWindow(env, kSettingsTitle);
        // Placed once the decorations are known: the frame has held still
        // for half a second (on a busy machine the move can come later).
        QRect last;
        int still = 0;
        eventually(
            [&] {
                const QRect now = frameOf(env, window);
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 5;
            },
            8000);
        return window;
    }
    // A later launch of the program, with a startup identifier when given.
    int launchAgain(const QByteArray& startupId = {}) {
        QProcessEnvironment later = env;
        if (!startupId.isEmpty()) later.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(startupId));
        return runToEnd(QuilletProcess::program(), {}, later, 10000);
    }
    quint64 activeWindow() const { return rootProperty(env, "_NET_ACTIVE_WINDOW").value(0); }
    QRect workArea() const {
        const QList<quint64> area = rootProperty(env, "_NET_WORKAREA");
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }

    QuilletProcess app;
    const QProcessEnvironment env = app.environment();
    TrayMenuProbe menu{env};
};

TEST_F(SettingsE2E, TheFirstShowIsCentredAt700By600AndTheWindowIsInTheTaskbarUntilItCloses) {
    const quint64 window = openSettings();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(insideOf(env, window), QSize(700, 600));
    const QRect frame = frameOf(env, window);
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.x() << "," << frame.y();
    EXPECT_GT(frame.height(), 600) << "the window manager's decorations are around it";
    QDir().mkpath(QStringLiteral("/tmp/e2e-shots"));
    QThread::msleep(500);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/settings-first-show.png")));

    // In the taskbar's list, as an ordinary window a taskbar recognises.
    EXPECT_TRUE(taskbarWindows(env).contains(window)) << run(QStringLiteral("xprop"), {QStringLiteral("-root")}, env).toStdString();
    EXPECT_TRUE(windowProperty(env, window, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
    EXPECT_TRUE(windowProperty(env, window, "WM_CLASS").contains(QStringLiteral("\"quillet\"")))
        << windowProperty(env, window, "WM_CLASS").toStdString();
    EXPECT_FALSE(windowProperty(env, window, "_NET_WM_ICON").contains(QStringLiteral("not found")));
    for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        // The program's identifier names its desktop file (and its login item).
        EXPECT_TRUE(windowProperty(env, window, property).endsWith(QLatin1Char('"') + quillet::AppInfo::bundleIdentifier() + QLatin1Char('"')))
            << windowProperty(env, window, property).toStdString();
    }
    EXPECT_EQ(activeWindow(), window) << "it took the focus";

    // The panel is never in it.
    ASSERT_TRUE(openPanelWithHotKey(app, kPanelTitle)) << app.log().constData();
    const quint64 panel = shownWindow(env, kPanelTitle);
    ASSERT_NE(panel, 0u);
    EXPECT_FALSE(taskbarWindows(env).contains(panel));
    xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); })) << app.log().constData();

    // Ctrl+W closes it: out of the list, its frame kept.
    xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+w")});
    EXPECT_TRUE(eventually([&] { return !windowMapped(env, kSettingsTitle); })) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return !taskbarWindows(env).contains(window); }));
    EXPECT_TRUE(eventually([&] { return keptFrame(app) == frame; }))
        << keptFrame(app).x() << "," << keptFrame(app).y() << " " << keptFrame(app).width() << "x"
        << keptFrame(app).height();
    EXPECT_TRUE(app.isRunning());
}

TEST_F(SettingsE2E, TheSidebarTheHistoryKeysAndTheMouseSideButtonsReachTheWindow) {
    const quint64 window = openSettings();
    ASSERT_NE(window, 0u);
    const QRect frame = frameOf(env, window);
    const QList<quint64> extents = numbers(windowProperty(env, window, "_NET_FRAME_EXTENTS"));
    ASSERT_EQ(extents.size(), 4);
    const QPoint inside = frame.topLeft() + QPoint(int(extents[0]), int(extents[2]));
    const auto tab = [&] { return preferences(app).value(QStringLiteral("settingsTab")).toString(); };

    // The Calendars row: the second group's first row, below General's and Appearance's.
    const QPoint calendars = inside + QPoint(100, 10 + 2 * 28 + 12 + 14);
    xdotool(env, {QStringLiteral("mousemove"), QString::number(calendars.x()), QString::number(calendars.y())});
    xdotool(env, {QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(eventually([&] { return tab() == QStringLiteral("calendars"); })) << tab().toStdString();
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/settings-calendars.png")));

    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+bracketleft")});
    EXPECT_TRUE(eventually([&] { return tab() == QStringLiteral("general"); })) << tab().toStdString();
    xdotool(env, {QStringLiteral("key"), QStringLiteral("alt+Right")});
    EXPECT_TRUE(eventually([&] { return tab() == QStringLiteral("calendars"); })) << tab().toStdString();
    // The mouse's back button (8) over the detail, then forward (9).
    const QPoint detail = inside + QPoint(450, 400);
    xdotool(env, {QStringLiteral("mousemove"), QString::number(detail.x()), QString::number(detail.y())});
    xdotool(env, {QStringLiteral("click"), QStringLiteral("8")});
    EXPECT_TRUE(eventually([&] { return tab() == QStringLiteral("general"); })) << tab().toStdString();
    xdotool(env, {QStringLiteral("click"), QStringLiteral("9")});
    EXPECT_TRUE(eventually([&] { return tab() == QStringLiteral("calendars"); })) << tab().toStdString();
}

TEST_F(SettingsE2E, TheKeptFrameIsRestoredAndAMoveIsKept) {
    const quint64 window = openSettings(QJsonArray{120, 70, 702, 540});
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually([&] { return frameOf(env, window).topLeft() == QPoint(120, 70); }))
        << frameOf(env, window).x() << "," << frameOf(env, window).y();
    const QRect frame = frameOf(env, window);
    EXPECT_EQ(frame.height(), 540);
    EXPECT_EQ(insideOf(env, window).width(), 700);

    // Moved by the user: kept a moment later.
    xdotool(env, {QStringLiteral("windowmove"), QString::number(window), QStringLiteral("300"), QStringLiteral("150")});
    EXPECT_TRUE(eventually([&] { return keptFrame(app) == frameOf(env, window); }))
        << keptFrame(app).x() << "," << keptFrame(app).y();
    EXPECT_NE(keptFrame(app).topLeft(), QPoint(120, 70));
}

TEST_F(SettingsE2E, ALaterLaunchBringsTheWindowForwardRestoresItOrShowsThePanel) {
    const quint64 window = openSettings();
    ASSERT_NE(window, 0u);

    // Open: brought forward, no panel, and the launch's feedback ended.
    const QByteArray launch = "e2e-launch-1_TIME" + QByteArray::number(serverTime(env.value(QStringLiteral("DISPLAY"))));
    FocusThief thief(env.value(QStringLiteral("DISPLAY")));
    ASSERT_TRUE(thief.takeFocus());
    ASSERT_TRUE(eventually([&] { return activeWindow() != window; }));
    EXPECT_EQ(launchAgain(launch), 0);
    ASSERT_TRUE(app.waitForLog("Re-opened by a second launch")) << app.log().constData();
    EXPECT_TRUE(app.waitForLog("Ending the launch e2e-launch-1_TIME")) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return activeWindow() == window; })) << "brought forward with the launch's time";
    EXPECT_TRUE(windowProperty(env, window, "_NET_STARTUP_ID").contains(QString::fromLatin1(launch)));
    EXPECT_FALSE(app.log().contains("Showing panel"));

    // Minimised: restored, still no panel.
    xdotool(env, {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(window)});
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kSettingsTitle); }));
    EXPECT_TRUE(taskbarWindows(env).contains(window)) << "a minimised window keeps its entry";
    EXPECT_EQ(launchAgain(), 0);
    ASSERT_TRUE(app.waitForLogCount("Re-opened by a second launch", 2)) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return windowMapped(env, kSettingsTitle); })) << app.log().constData();
    QThread::msleep(300);
    EXPECT_FALSE(app.log().contains("Showing panel"));

    // Closed: the panel drops down.
    xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+w")});
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kSettingsTitle); }));
    EXPECT_EQ(launchAgain("e2e-launch-3_TIME1"), 0);
    ASSERT_TRUE(app.waitForLogCount("Re-opened by a second launch", 3)) << app.log().constData();
    EXPECT_TRUE(app.waitForLog("Showing panel")) << app.log().constData();
    EXPECT_TRUE(app.waitForLog("Ending the launch e2e-launch-3_TIME1")) << app.log().constData();
    EXPECT_FALSE(windowMapped(env, kSettingsTitle));
}

// The settings window with the accessibility bus running, as for a screen
// reader: the tests find the General tab's controls there, and click and
// type on them as a user does.
class GeneralE2E : public SettingsE2E {
protected:
    void SetUp() override {
        SettingsE2E::SetUp();
        if (IsSkipped()) return;
        a11y = std::make_unique<AccessibilityBus>(env);
        if (!a11y->isRunning()) GTEST_SKIP() << a11y->error().toStdString();
        app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        reader = std::make_unique<AccessibilityClient>(a11y->address());
    }

    // The shown element named `name` in the role `role`.
    std::optional<AccessibleElement> shown(const QString& role, const QString& name) const {
        for (const AccessibleElement& element : reader->elements())
            if (element.showing && element.role == role && element.name == name) return element;
        return std::nullopt;
    }
    // Clicks the middle of the shown element with the pointer; false when
    // there is none or it has no place on the screen.
    bool click(const QString& role, const QString& name) const {
        std::optional<AccessibleElement> element;
        if (!eventually([&] { return (element = shown(role, name)).has_value(); }, 10000)) return false;
        const std::optional<QRect> box = reader->extents(*element);
        if (!box || box->isEmpty()) return false;
        xdotool(env, {QStringLiteral("mousemove"), QString::number(box->center().x()), QString::number(box->center().y())});
        return xdotool(env, {QStringLiteral("click"), QStringLiteral("1")}) == 0;
    }
    QString storedText(const char* key) const { return preferences(app).value(QString::fromLatin1(key)).toString(); }
    void saveShot(const char* name) const {
        QDir().mkpath(QStringLiteral("/tmp/s31-general-shots"));
        QThread::msleep(400);  // the ring's animation
        EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")),
                               QStringLiteral("/tmp/s31-general-shots/%1.png").arg(QString::fromLatin1(name))));
    }

    std::unique_ptr<AccessibilityBus> a11y;
    std::unique_ptr<AccessibilityClient> reader;
};

TEST_F(GeneralE2E, AMenuBarTileChangesTheTrayLabelAtOnce) {
    // An event in ten minutes: the next-event style names it, the date alone does not.
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime(), {}, 600);
    ASSERT_NE(openSettings(), 0u);
    ASSERT_TRUE(eventually([&] { return menu.label() == QString(); })) << menu.label().value_or("?").toStdString();
    saveShot("desktop-general-light");

    ASSERT_TRUE(click(QStringLiteral("radio button"), QStringLiteral("Date and next event")))
        << app.log().constData();
    EXPECT_TRUE(eventually([&] { return menu.label().value_or(QString()).startsWith(QStringLiteral("Design review")); }))
        << menu.label().value_or("?").toStdString();
    EXPECT_EQ(storedText("menuBarStyle"), QStringLiteral("nextEvent"));
    saveShot("desktop-general-next-event");

    ASSERT_TRUE(click(QStringLiteral("radio button"), QStringLiteral("Date")));
    EXPECT_TRUE(eventually([&] { return menu.label() == QString(); })) << menu.label().value_or("?").toStdString();
    EXPECT_EQ(storedText("menuBarStyle"), QStringLiteral("date"));
}

// The Appearance tab pressed through the accessibility bus, which leaves the
// open panel open: each theme chosen repaints it at once.
TEST_F(GeneralE2E, AThemeChosenInAppearanceRepaintsTheOpenPanel) {
    ASSERT_NE(openSettings({}, QJsonObject{{QStringLiteral("settingsTab"), QStringLiteral("appearance")},
                                           {QStringLiteral("panelMode"), QStringLiteral("light")}}),
              0u);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("radio button"), QStringLiteral("Midnight")).has_value(); },
                           10000))
        << describe(reader->elements()).join(QLatin1Char('\n')).toStdString();
    const std::optional<QRect> frame = openPanelAtRest(app, kPanelTitle);
    ASSERT_TRUE(frame) << app.log().constData();
    // The list's colour: its left margin down the lower half of the panel,
    // where no row draws.
    const auto list = [&] {
        QString display = env.value(QStringLiteral("DISPLAY"));
        const QString shot = QStringLiteral("/tmp/e2e-shots/appearance-probe-%1.png").arg(display.remove(QLatin1Char(':')));
        if (!saveScreen(env.value(QStringLiteral("DISPLAY")), shot)) return QColor();
        const QImage image(shot);
        QList<int> red, green, blue;
        for (int y = frame->top() + frame->height() * 55 / 100; y < frame->top() + frame->height() * 80 / 100; y += 4) {
            const QColor pixel = image.pixelColor(frame->left() + 6, y);
            red << pixel.red();
            green << pixel.green();
            blue << pixel.blue();
        }
        for (QList<int>* channel : {&red, &green, &blue}) std::sort(channel->begin(), channel->end());
        return red.isEmpty() ? QColor() : QColor(red[red.size() / 2], green[green.size() / 2], blue[blue.size() / 2]);
    };
    EXPECT_GT(list().lightness(), 200) << "the light glass";

    const auto choose = [&](const char* title) {
        const std::optional<AccessibleElement> tile = shown(QStringLiteral("radio button"), QString::fromUtf8(title));
        return tile && reader->doAction(*tile, QStringLiteral("Press"));
    };
    ASSERT_TRUE(choose("Midnight"));
    EXPECT_TRUE(eventually([&] { return storedText("panelTheme") == QStringLiteral("midnight"); }));
    EXPECT_TRUE(eventually([&] { return list().lightness() < 50; })) << list().name().toStdString();
    EXPECT_GT(list().blue(), list().red()) << "Midnight's blue-black";
    EXPECT_TRUE(windowMapped(env, kPanelTitle)) << "the panel stayed open";
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/appearance-midnight.png")));

    ASSERT_TRUE(choose("Paper"));
    EXPECT_TRUE(eventually([&] { return storedText("panelTheme") == QStringLiteral("paper"); }));
    EXPECT_TRUE(eventually([&] { return list().lightness() > 200 && list().red() > list().blue() + 8; }))
        << list().name().toStdString() << " is not the warm paper";
    EXPECT_TRUE(windowMapped(env, kPanelTitle));
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/appearance-paper.png")));
}

TEST_F(GeneralE2E, AHotKeyRecordedInGeneralOpensThePanel) {
    // Dark, as the desktop may be.
    ASSERT_NE(openSettings({}, QJsonObject{{QStringLiteral("appearanceColorScheme"), QStringLiteral("dark")}}), 0u);
    ASSERT_TRUE(app.waitForLog("Global shortcut togglePanel (Ctrl+Alt+K) is set")) << app.log().constData();

    // The recorder of "Show and hide Quillet": a click starts it, the keys
    // typed next are the new hot key.
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Show and hide Quillet"))) << app.log().constData();
    ASSERT_TRUE(eventually([&] {
        const std::optional<AccessibleElement> field = shown(QStringLiteral("push button"), QStringLiteral("Show and hide Quillet"));
        return field && field->description == QStringLiteral("Press Shortcut");
    })) << app.log().constData();
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+j")});
    ASSERT_TRUE(app.waitForLog("Global shortcut togglePanel (Ctrl+Alt+J) is set")) << app.log().constData();
    EXPECT_EQ(storedText("togglePanel"), QStringLiteral("Ctrl+Alt+J"));
    saveShot("desktop-general-recorded-dark");

    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+j")});
    EXPECT_TRUE(app.waitForLog("Showing panel")) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return windowMapped(env, kPanelTitle); })) << app.log().constData();

    // The old keys are let go.
    xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); })) << app.log().constData();
    xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    QThread::msleep(1000);
    EXPECT_EQ(app.logCount("Showing panel"), 1) << app.log().constData();
}

// The store tabs over a store with a second calendar, "Home", holding an
// event of its own.
class StoreTabsE2E : public GeneralE2E {
protected:
    void SetUp() override {
        GeneralE2E::SetUp();
        if (IsSkipped()) return;
        root = env.value(QStringLiteral("QUILLET_CALENDARS"));
        const QString home = root + QStringLiteral("/Home");
        QDir().mkpath(home);
        writeFile(home + QStringLiteral("/.quillet-kind"), "events\n");
        writeFile(home + QStringLiteral("/color"), "#ff9500");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto stamp = [](const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); };
        writeFile(home + QStringLiteral("/dinner.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet tests//EN\r\nBEGIN:VEVENT\r\nUID:dinner\r\n"
                  "DTSTAMP:" + stamp(now) + "\r\nDTSTART:" + stamp(now.addSecs(120)) + "\r\nDTEND:" +
                      stamp(now.addSecs(3600)) + "\r\nSUMMARY:Family dinner\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    // Whether an element named after the event shows (its agenda row).
    bool showsEvent(const QString& title) const {
        for (const AccessibleElement& element : reader->elements())
            if (element.showing && element.name.endsWith(QStringLiteral(", ") + title)) return true;
        return false;
    }

    QString root;
};

TEST_F(StoreTabsE2E, ACalendarSwitchedOffInTheSettingsLeavesTheOpenPanel) {
    ASSERT_NE(openSettings({}, QJsonObject{{QStringLiteral("settingsTab"), QStringLiteral("calendars")}}), 0u);
    std::optional<AccessibleElement> home;
    ASSERT_TRUE(eventually([&] { return (home = shown(QStringLiteral("check box"), QStringLiteral("Home"))).has_value(); },
                           10000))
        << describe(reader->elements()).join(u'\n').toStdString();
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/settings-calendars-tab.png")));

    // The panel open over the window, with both calendars' events.
    ASSERT_TRUE(openPanelAtRest(app, kPanelTitle)) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return showsEvent(QStringLiteral("Family dinner")); }, 10000))
        << describe(reader->elements()).join(u'\n').toStdString();
    ASSERT_TRUE(showsEvent(QStringLiteral("Design review")));

    // Home switched off through the accessibility bus, as a screen reader
    // does, so that the panel keeps the keyboard and stays open.
    ASSERT_TRUE(reader->doAction(*home, QStringLiteral("Toggle")) || reader->doAction(*home, QStringLiteral("Press")));
    EXPECT_TRUE(eventually([&] { return preferences(app).value(QStringLiteral("hiddenCalendarIDs")).toArray() ==
                                        QJsonArray{QStringLiteral("Home")}; }))
        << app.log().constData();
    EXPECT_TRUE(eventually([&] { return !showsEvent(QStringLiteral("Family dinner")); }, 10000))
        << describe(reader->elements()).join(u'\n').toStdString();
    EXPECT_TRUE(windowMapped(env, kPanelTitle)) << "the panel is still open";
    EXPECT_TRUE(showsEvent(QStringLiteral("Design review")));
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/panel-calendar-hidden.png")));
}

TEST_F(StoreTabsE2E, TheCalendarChosenForNewEventsReceivesTheNextQuickEntryAddition) {
    ASSERT_NE(openSettings({}, QJsonObject{{QStringLiteral("settingsTab"), QStringLiteral("newEvents")}}), 0u);
    // The menu of "Calendar", then its entry "Home".
    ASSERT_TRUE(click(QStringLiteral("combo box"), QStringLiteral("Calendar")))
        << describe(reader->elements()).join(u'\n').toStdString();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("list item"), QStringLiteral("Home")).has_value(); }));
    EXPECT_FALSE(findElement(reader->elements(), [](const AccessibleElement& e) {
        return e.showing && e.role == QStringLiteral("list item") && e.name.isEmpty();
    })) << "the divider is no entry";
    ASSERT_TRUE(click(QStringLiteral("list item"), QStringLiteral("Home")))
        << describe(reader->elements()).join(u'\n').toStdString();
    ASSERT_TRUE(eventually([&] { return storedText("defaultCalendarID") == QStringLiteral("Home"); }))
        << app.log().constData();
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/settings-new-events-tab.png")));

    ASSERT_TRUE(openPanelAtRest(app, kPanelTitle)) << app.log().constData();
    QThread::msleep(500);  // the field taking the keyboard
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Lunch Fri 1pm")}),
              0);
    QThread::msleep(300);
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(eventually([&] { return filesWithSummary(root + QStringLiteral("/Home"), "Lunch").size() == 1; }, 15000))
        << app.log().constData();
    EXPECT_TRUE(filesWithSummary(root + QStringLiteral("/Work"), "Lunch").isEmpty());
}

}  // namespace
