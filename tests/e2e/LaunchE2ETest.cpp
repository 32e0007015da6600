// Launching Quillet while it runs, on a private desktop: the later copy asks
// the running one to re-open, which shows the panel, and exits 0 without
// launching; and a launch right after Quit runs in the quitting copy's place.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "kit/SingleInstance.h"
#include "platform/app/AppInfo.h"

using namespace quillet;
using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");

QString lockFile(const QProcessEnvironment& env) {
    return SingleInstance::lockFilePath(AppInfo::bundleIdentifier(), env.value(QStringLiteral("XDG_RUNTIME_DIR")));
}

// Waits until `process` has written `text`; what it wrote goes to `output`.
bool waitForOutput(QProcess& process, const QByteArray& text, QByteArray& output, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!output.contains(text) && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        output += process.readAll();
        if (process.state() == QProcess::NotRunning) break;
    }
    return output.contains(text);
}

}  // namespace

// Each moment at which a launch used to end with nothing shown is tried in
// turn: while the running copy is still launching, right after the panel
// closed by losing the focus (the guard against the tray click that took
// the focus must not stop a launch), and right after the hot key closed it.
TEST(LaunchE2E, EverySecondLaunchShowsThePanelOfTheRunningCopy) {
    QuilletProcess first;
    QString why;
    if (!first.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = first.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime());

    qsizetype launches = 0;
    const auto launchAgain = [&](const char* when) {
        QByteArray secondLog;
        EXPECT_EQ(runToEnd(QuilletProcess::program(), {}, env, 10000, &secondLog), 0) << when << secondLog.constData();
        EXPECT_FALSE(secondLog.contains("Launching Quillet")) << when << secondLog.constData();
        ++launches;
        EXPECT_TRUE(first.waitForLogCount("Re-opened by a second launch", launches)) << when << first.log().constData();
        EXPECT_TRUE(first.waitForLogCount("Showing panel", launches)) << when << first.log().constData();
        EXPECT_TRUE(eventually([&] { return windowMapped(env, kPanelTitle); })) << when << first.log().constData();
    };

    first.start();
    // The running copy has its guard and is still launching.
    ASSERT_TRUE(eventually([&] { return SingleInstance::isLockHeld(lockFile(env)); }, 10000));
    launchAgain("right after the start");
    ASSERT_TRUE(first.waitForLog("Launching Quillet")) << first.log().constData();
    ASSERT_TRUE(first.waitForLog("Global shortcut togglePanel")) << first.log().constData();

    FocusThief thief(env.value(QStringLiteral("DISPLAY")));
    for (int round = 0; round < 3; ++round) {
        const qsizetype resigned = first.logCount("Panel resigned key; closing");
        ASSERT_TRUE(thief.takeFocus());
        ASSERT_TRUE(first.waitForLogCount("Panel resigned key; closing", resigned + 1)) << first.log().constData();
        launchAgain("right after a focus loss closed the panel");

        // A press may go nowhere while the grab is taken again after a change
        // of the keyboard mapping: press until one lands.
        const qsizetype hidden = first.logCount("Hiding panel");
        ASSERT_TRUE(eventually(
            [&] {
                xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
                return first.waitForLogCount("Hiding panel", hidden + 1, 2000);
            },
            10000))
            << first.log().constData();
        launchAgain("right after the hot key closed the panel");
    }
    EXPECT_TRUE(first.isRunning());
}

// The copy that is quitting holds its guard to the end but reads no more
// requests: the launch must not end as if handed over to it.
TEST(LaunchE2E, ALaunchRightAfterQuitRunsInItsPlace) {
    QuilletProcess first;
    QString why;
    if (!first.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = first.environment();
    first.start();
    ASSERT_TRUE(first.waitForLog("Launching Quillet")) << first.log().constData();
    TrayMenuProbe menu(env);
    ASSERT_TRUE(menu.waitForItem()) << first.log().constData();

    QProcess later;
    later.setProcessEnvironment(env);
    later.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(menu.click(QStringLiteral("Quit Quillet")));
    later.start(QuilletProcess::program(), {});
    EXPECT_EQ(first.waitForExit(), 0) << first.log().constData();

    QByteArray laterLog;
    EXPECT_TRUE(waitForOutput(later, "Launching Quillet", laterLog)) << laterLog.constData();
    EXPECT_TRUE(later.state() == QProcess::Running) << laterLog.constData();
    later.terminate();
    if (!later.waitForFinished(5000)) later.kill();
    later.waitForFinished(2000);
}
