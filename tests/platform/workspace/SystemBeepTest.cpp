/*
 * Checks the result of systemBeep without a display, with a bad one and with a real X server, and
 * how BeepCapture counts the calls. The tests steer it through the DISPLAY variable of the process
 * and unset it again, because later tests share that environment.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/workspace/SystemBeep.h"

using quillet::workspace::BeepCapture;
using quillet::workspace::systemBeep;

TEST(SystemBeep, IsSilentWithoutADisplayAndStillCounted) {
    // With a display already set, the calls below could really ring, so the test stops here.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    BeepCapture outer;
    {
        BeepCapture inner;
        EXPECT_FALSE(systemBeep());
        EXPECT_EQ(inner.count(), 1);
    }
    EXPECT_FALSE(systemBeep());
    // The innermost living capture takes the count, so the beep inside the block is missing here.
    EXPECT_EQ(outer.count(), 1);

    qputenv("DISPLAY", ":quillet-none");
    EXPECT_FALSE(systemBeep());
    qunsetenv("DISPLAY");
    EXPECT_EQ(outer.count(), 2);
}

TEST(SystemBeep, RingsTheBellOfAnXServer) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    // -displayfd 1: the server picks a free display and writes its number to stdout.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("64x64x24")});
    ASSERT_TRUE(server.waitForStarted(5000));
    // The number may arrive in pieces; only the newline shows that it is complete. "1" could still
    // become "12".
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    qputenv("DISPLAY", ":" + number.trimmed());
    EXPECT_TRUE(systemBeep());
    qunsetenv("DISPLAY");
    server.terminate();
    // A server that ignores the polite request is killed, so that it does not outlive the test.
    if (!server.waitForFinished(5000)) server.kill();
    server.waitForFinished(2000);
}
