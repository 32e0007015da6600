/*
 * Checks how a process id is read from the command line, how a wait for that process ends, and how
 * a live process is told from an ended one. The wait test passes in its own probe and sleep
 * callbacks, so it runs without real delays. The liveness test uses real processes and reads
 * /proc, so it needs Linux.
 */
#include "app/AfterUpdate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

TEST(AfterUpdate, ReadsAPositiveProcessIdAfterTheOption) {
    // 99999999999 fits in qint64 but not in a 32-bit pid_t, so it must give nullopt rather than a
    // truncated id.
    struct Case {
        QStringList arguments;
        std::optional<qint64> expected;
    };
    const QString option = QStringLiteral("--after-update");
    for (const Case& c : {
             Case{{QStringLiteral("quillet")}, std::nullopt},
             Case{{QStringLiteral("quillet"), option}, std::nullopt},
             Case{{QStringLiteral("quillet"), option, QStringLiteral("4242")}, 4242},
             Case{{QStringLiteral("quillet"), QStringLiteral("--show-panel"), option, QStringLiteral("7")}, 7},
             // 0 and negative ids would name process groups.
             Case{{QStringLiteral("quillet"), option, QStringLiteral("0")}, std::nullopt},
             Case{{QStringLiteral("quillet"), option, QStringLiteral("-1")}, std::nullopt},
             Case{{QStringLiteral("quillet"), option, QStringLiteral("12abc")}, std::nullopt},
             Case{{QStringLiteral("quillet"), option, QStringLiteral("99999999999")}, std::nullopt},
         }) {
        EXPECT_EQ(afterUpdateProcessId(c.arguments), c.expected) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(AfterUpdate, WaitsUntilTheProcessEndsOrTheTimeIsUp) {
    int asked = 0;
    int slept = 0;
    // Counts through a reference, so both waits share the counter and it must be reset between
    // them.
    const auto sleep = [&](std::chrono::milliseconds interval) {
        EXPECT_EQ(interval, 50ms);
        ++slept;
    };
    // Ends after the third look.
    EXPECT_TRUE(waitForProcessToEnd(99, 10s, 50ms, [&](qint64 pid) {
        EXPECT_EQ(pid, 99);
        return ++asked < 3;
    }, sleep));
    // The probe runs before each sleep: looks 1 and 2 are each followed by a sleep, and look 3
    // returns at once.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(slept, 2);

    // Never ends: gives up after 10 s of 50 ms waits.
    asked = 0;
    slept = 0;
    EXPECT_FALSE(waitForProcessToEnd(99, 10s, 50ms, [&](qint64) { return ++asked > 0; }, sleep));
    EXPECT_EQ(slept, 200);
    // 10 s / 50 ms gives 200 sleeps, plus one last look after the final sleep.
    EXPECT_EQ(asked, 201);
}

TEST(AfterUpdate, TellsRunningFromEndedProcesses) {
    EXPECT_TRUE(isProcessAlive(QCoreApplication::applicationPid()));
    EXPECT_FALSE(isProcessAlive(0));
    EXPECT_FALSE(isProcessAlive(-1));

    // A child that has exited but is not reaped yet (a zombie) has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and stdio flushing that the child inherited from the test
    // runner.
    if (child == 0) ::_exit(0);
    bool zombie = false;
    // The child exits at its own pace, so poll for up to about 10 s (1000 × 10 ms).
    for (int i = 0; i < 1000 && !zombie; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        // In /proc stat the state letter follows the command name's closing parenthesis.
        zombie = stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        if (!zombie) ::usleep(10000);
    }
    ASSERT_TRUE(zombie);
    EXPECT_FALSE(isProcessAlive(child));
    // Reaped: gone altogether.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(isProcessAlive(child));
}

}  // namespace
