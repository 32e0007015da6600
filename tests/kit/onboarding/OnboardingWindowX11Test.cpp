// The onboarding window on an X server of the test's own with a window
// manager: shown with activation it takes the focus; shown without, it is
// in front but the focus stays where it was (nowhere, here). It is an
// ordinary window titled "Quillet" that cannot be resized.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include "support/PrivateDisplay.h"

namespace {

using quillet::test::PrivateDisplay;
using quillet::test::runToEnd;

// Runs the probe program as a separate process on a private X display and judges its window by
// what xprop and xwininfo print about it. One environment ties the pieces together: it is filled
// from the display, then handed to the probe and to every tool run, so they all talk to the same
// server. The test reads the window's id from the probe's output, waits until that window is
// viewable, and only then compares its properties and the focus.
QString run(const QString& tool, const QStringList& arguments, const QProcessEnvironment& env) {
    QByteArray output;
    runToEnd(QStandardPaths::findExecutable(tool), arguments, env, 10000, &output);
    return QString::fromUtf8(output);
}

// The window that has the focus, as the window manager says; 0 for none.
quint64 activeWindow(const QProcessEnvironment& env) {
    // The id is cut from the tool's text and read as hexadecimal, so "window id # 0x1a00007" gives
    // 27262983. Text without an id gives 0, which no real window has.
    const QString root = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}, env);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(root);
    return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

class OnboardingWindowX11 : public testing::TestWithParam<bool> {};

TEST_P(OnboardingWindowX11, TakesTheFocusOnlyWhenAskedTo) {
    const bool activate = GetParam();
    for (const char* tool : {"xprop", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    }
    PrivateDisplay display(PrivateDisplay::Options{QStringLiteral("1280x800x24"), true});
    if (!display.isRunning()) GTEST_SKIP() << display.error().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    display.apply(env);
    // Qt must use its X11 plugin here, even if the inherited environment chooses another platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // An address D-Bus cannot connect to, which keeps the probe off the session bus of whoever
    // runs the tests.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));

    QProcess probe;
    // The probe never ends by itself, so it is killed on every way out, a failed assertion
    // included. Declared after the display and the process, the guard runs while both still exist.
    const auto stop = qScopeGuard([&] {
        probe.kill();
        probe.waitForFinished(3000);
    });
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(ONBOARDING_WINDOW_PROBE), {activate ? QStringLiteral("on") : QStringLiteral("off")});
    ASSERT_TRUE(probe.waitForStarted(5000));
    QString line;
    // Also stops waiting when the probe has exited, so a crash fails at the next assertion and not
    // after the full 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (probe.canReadLine()) line = QString::fromUtf8(probe.readLine()).trimmed();
            return !line.isEmpty() || probe.state() == QProcess::NotRunning;
        },
        20000));
    ASSERT_TRUE(line.startsWith(QStringLiteral("window "))) << line.toStdString();
    // Skips the seven characters of "window ". The probe prints the id in decimal, while the tools
    // are given it in hexadecimal.
    const quint64 id = line.mid(7).toULongLong();
    const QString hex = QStringLiteral("0x%1").arg(id, 0, 16);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex}, env)
                .contains(QStringLiteral("IsViewable"));
        },
        10000));
    const QString properties = run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex}, env);
    EXPECT_TRUE(properties.contains(QStringLiteral("WM_NAME(UTF8_STRING) = \"Quillet\"")) ||
                properties.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Quillet\"")))
        << properties.toStdString();
    // Fixed at its content's size: its least and greatest sizes agree.
    EXPECT_TRUE(properties.contains(QStringLiteral("program specified minimum size: 320 by 240"))) << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("program specified maximum size: 320 by 240"))) << properties.toStdString();

    if (activate) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow(env) == id; }, 5000)) << activeWindow(env);
    } else {
        // A user time of 0 is how a window asks the window manager not to focus it when it is
        // mapped.
        EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_USER_TIME(CARDINAL) = 0"))) << properties.toStdString();
        // That something does not happen cannot be polled for, so the window manager gets a fixed
        // time in which it could have moved the focus.
        QTest::qWait(1500);
        EXPECT_NE(activeWindow(env), id);
    }
}

INSTANTIATE_TEST_SUITE_P(Activation, OnboardingWindowX11, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
