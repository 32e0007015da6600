#include <gtest/gtest.h>

#include "e2e/QuilletProcess.h"

using namespace quillet::test;

TEST(LaunchE2E, ASecondCopyHandsOverToTheFirstAndExitsZero) {
    QuilletProcess first;
    QString why;
    if (!first.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    first.start();
    ASSERT_TRUE(first.waitForLog("Launching Quillet")) << first.log().constData();

    QByteArray secondLog;
    const int code = runToEnd(QuilletProcess::program(), {}, first.environment(), 10000, &secondLog);
    EXPECT_EQ(code, 0) << secondLog.constData();
    EXPECT_FALSE(secondLog.contains("Launching Quillet")) << secondLog.constData();
    EXPECT_TRUE(first.waitForLog("Re-opened by a second launch")) << first.log().constData();
    EXPECT_TRUE(first.isRunning());
}
