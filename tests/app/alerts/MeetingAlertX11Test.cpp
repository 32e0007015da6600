// The alert window on an X server of the test's own with a window manager:
// it maps under the tray item, on every desktop, off the taskbar and pager,
// above other windows, without taking the focus, and cut to the pill; and
// a first click on Join acts at once.

#include <gtest/gtest.h>

#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "support/PrivateDisplay.h"

namespace {

using quillet::test::PrivateDisplay;
using quillet::test::runToEnd;

QString run(const QString& tool, const QStringList& arguments, const QProcessEnvironment& env) {
    QByteArray output;
    runToEnd(QStandardPaths::findExecutable(tool), arguments, env, 10000, &output);
    return QString::fromUtf8(output);
}

int number(const QString& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(":?\\s+(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -99999;
}

TEST(MeetingAlertX11, TheWindowMapsUnderTheTrayItemOnEveryDesktopWithoutFocus) {
    for (const char* tool : {"xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) GTEST_SKIP() << "openbox is missing";
    PrivateDisplay display(PrivateDisplay::Options{QStringLiteral("1280x800x24"), true});
    if (!display.isRunning()) GTEST_SKIP() << display.error().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    display.apply(env);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess probe;
    const auto stop = qScopeGuard([&] {
        probe.kill();
        probe.waitForFinished(3000);
    });
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(MEETING_ALERT_PROBE), {});
    ASSERT_TRUE(probe.waitForStarted(5000));
    // The next line the probe prints.
    const auto nextLine = [&probe] {
        QString line;
        const bool got = QTest::qWaitFor(
            [&] {
                if (probe.canReadLine()) line = QString::fromUtf8(probe.readLine()).trimmed();
                return !line.isEmpty() || probe.state() == QProcess::NotRunning;
            },
            20000);
        return got ? line : QString();
    };
    const QString line = nextLine();
    ASSERT_TRUE(line.startsWith(QStringLiteral("window "))) << line.toStdString();
    const QString id = QString::number(line.mid(7).toULongLong());

    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")}, env);
    EXPECT_TRUE(info.contains(QStringLiteral("Map State: IsViewable"))) << info.toStdString();
    // 480 wide, centred under x = 640, 6 below the top edge.
    EXPECT_EQ(number(info, QStringLiteral("Absolute upper-left X")), 400) << info.toStdString();
    EXPECT_EQ(number(info, QStringLiteral("Absolute upper-left Y")), 6) << info.toStdString();
    EXPECT_EQ(number(info, QStringLiteral("Width")), 480);
    EXPECT_EQ(number(info, QStringLiteral("Height")), 90);
    // Cut to the pill: the bounding shape is narrower than the window.
    const QRegularExpressionMatch shape =
        QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)")).match(info);
    ASSERT_TRUE(shape.hasMatch()) << info.toStdString();
    EXPECT_GT(shape.captured(1).toInt(), 56);
    EXPECT_LT(shape.captured(1).toInt(), 480);
    EXPECT_LT(shape.captured(2).toInt(), 90);

    const QString props = run(QStringLiteral("xprop"),
                              {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_DESKTOP"),
                               QStringLiteral("WM_HINTS")},
                              env);
    // A window manager keeps the state from then on; openbox says "on every
    // desktop" through the desktop number alone and drops the sticky state.
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"}) {
        EXPECT_TRUE(props.contains(QString::fromLatin1(state))) << state << "\n" << props.toStdString();
    }
    EXPECT_TRUE(props.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"))) << props.toStdString();
    EXPECT_TRUE(props.contains(QStringLiteral("Client accepts input or input focus: False"))) << props.toStdString();

    const QString activeWindow = QStringLiteral("0x") + QString::number(id.toULongLong(), 16) + QLatin1Char('\n');
    const auto active = [&] {
        return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}, env);
    };
    EXPECT_FALSE(active().contains(activeWindow)) << active().toStdString();

    // One click on Join joins, although the window is not active, and does
    // not make it active.
    const QStringList join = nextLine().split(QLatin1Char(' '));
    ASSERT_EQ(join.size(), 3);
    ASSERT_EQ(join[0], QStringLiteral("join"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is missing";
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), join[1], join[2], QStringLiteral("click"), QStringLiteral("1")}, env);
    EXPECT_EQ(nextLine(), QStringLiteral("action mark Standup"));
    EXPECT_EQ(nextLine(), QStringLiteral("action dismiss panel"));
    EXPECT_EQ(nextLine(), QStringLiteral("action open https://zoom.us/j/123456"));
    EXPECT_FALSE(active().contains(activeWindow)) << active().toStdString();
}

}  // namespace
