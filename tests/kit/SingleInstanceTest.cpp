/*
 * Tests the guard that lets one copy of the program run per user session: the first takes a lock
 * file and listens on a socket, and a later one sends it a re-open request. The first group of
 * tests claims with several guards inside this process, which works because flock conflicts
 * between separate opens of a file. There the request is heard only when the test spins the event
 * loop. The second group starts real probe processes, to cover exits, races and a copy that is
 * quitting. Both depend on the harness marker being absent, since with it a claim does nothing.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <optional>

#include "kit/SingleInstance.h"
#include "platform/app/AppInfo.h"
#include "platform/log/Log.h"
#include "support/TestEnvironment.h"

using namespace std::chrono_literals;

namespace quillet {
namespace {

// Removes the test-harness marker for one test, as if the program ran for
// real.
class WithoutTestHarness {
public:
    // The value is saved before the variable is removed, and the destructor puts it back. Declare
    // this before the guards of a test: it is then destroyed after them, so the marker stays away
    // for as long as they live.
    WithoutTestHarness() : saved_(qgetenv(SingleInstance::kTestHarnessVariable)) {
        qunsetenv(SingleInstance::kTestHarnessVariable);
    }
    ~WithoutTestHarness() { qputenv(SingleInstance::kTestHarnessVariable, saved_); }

private:
    QByteArray saved_;
};

// Names the lock and socket files for guards inside this process. The probe processes use the
// program's own identifier instead.
const QString kId = QStringLiteral("com.fernhollow.Quillet.test");

// Holds a file's lock the way another process would (flock locks belong to
// the open file, so a second open in this process conflicts too).
class HeldLock {
public:
    explicit HeldLock(const QString& path) {
        // The lock file may not exist yet, hence O_CREAT. O_CLOEXEC keeps the descriptor out of
        // programs started meanwhile; one that inherited it would keep the lock alive after this
        // object is gone.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd_, 0);
        // LOCK_NB makes a lock that is already taken fail the test at once instead of blocking it.
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor releases the lock. The file stays.
    ~HeldLock() { ::close(fd_); }

private:
    int fd_ = -1;
};

TEST(SingleInstanceTest, UnderTheTestHarnessNothingIsDone) {
    ASSERT_TRUE(qEnvironmentVariableIsSet(SingleInstance::kTestHarnessVariable));
    SingleInstance guard;
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::UnderTestHarness);
    EXPECT_EQ(guard.lockDescriptor(), -1);
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::lockFilePath(kId, test::runtimeDir())));
    // The process's own guard too.
    SingleInstance::enforce();
    // enforce() can end the process when another copy runs, so reaching this line also shows that
    // it returned.
    EXPECT_EQ(SingleInstance::shared().lockDescriptor(), -1);
}

TEST(SingleInstanceTest, FirstCopyTakesTheLockAndListens) {
    WithoutTestHarness real;
    SingleInstance guard;
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Running);
    EXPECT_GE(guard.lockDescriptor(), 0);
    // Spelled out rather than derived, so that a change of the file name shows up here.
    const QString lockFile = test::runtimeDir() + "/com.fernhollow.Quillet.test.lock";
    EXPECT_EQ(SingleInstance::lockFilePath(kId, test::runtimeDir()), lockFile);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(SingleInstance::isLockHeld(lockFile));
    EXPECT_TRUE(QFileInfo::exists(test::runtimeDir() + "/com.fernhollow.Quillet.test.socket"));

    // A second call keeps what it has.
    const int fd = guard.lockDescriptor();
    // Opening and locking the file anew would conflict with the guard's own lock, so a repeated
    // claim has to notice that it already holds one.
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::AlreadyGuarding);
    EXPECT_EQ(guard.lockDescriptor(), fd);
}

TEST(SingleInstanceTest, LaterCopyHandsOverAndTheRunningOneHearsIt) {
    WithoutTestHarness real;
    SingleInstance first;
    ASSERT_EQ(first.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Running);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    SingleInstance later;
    // The running copy shares this thread, so it cannot answer before the
    // hand-over gives up waiting for it to close the connection.
    EXPECT_EQ(later.claim(kId, test::runtimeDir(), 300ms), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(later.lockDescriptor(), -1);
    // The request waits in the socket until this call runs the event loop and the first guard can
    // read it.
    EXPECT_TRUE(reopened.wait(2000));
    EXPECT_EQ(reopened.count(), 1);
    // The hand-over must not disturb the lock, which still belongs to the first guard.
    EXPECT_TRUE(SingleInstance::isLockHeld(SingleInstance::lockFilePath(kId, test::runtimeDir())));
}

TEST(SingleInstanceTest, TheRequestCarriesTheLatersStartupIdentifier) {
    WithoutTestHarness real;
    SingleInstance first;
    ASSERT_EQ(first.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Running);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    // Pairs what the later copy passes with what the running one hears. A space or a length of 300
    // makes an identifier unacceptable; the request then arrives with an empty one.
    const struct {
        QByteArray given;
        QByteArray heard;
    } cases[] = {
        {"launcher-7_TIME1234", "launcher-7_TIME1234"},
        {"", ""},
        // One that is no identifier is not passed on; the re-open still is.
        {"two words", ""},
        {QByteArray(300, 'x'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.left(40).constData());
        SingleInstance later;
        EXPECT_EQ(later.claim(kId, test::runtimeDir(), 300ms, c.given), SingleInstance::Outcome::HandedOver);
        // The signal may already have come during the claim. wait() looks only for a further one,
        // so the count is checked first.
        ASSERT_TRUE(reopened.count() > 0 || reopened.wait(2000));
        // Taking the entry out leaves the spy empty, so the next round cannot mistake this request
        // for its own.
        EXPECT_EQ(reopened.takeFirst().value(0).toByteArray(), c.heard);
    }
}

TEST(SingleInstanceTest, StaleLockAndSocketFilesDoNotBlockALaunch) {
    WithoutTestHarness real;
    const QString lockFile = SingleInstance::lockFilePath(kId, test::runtimeDir());
    const QString socket = SingleInstance::socketPath(kId, test::runtimeDir());
    // Plain files stand in both places. The kernel drops a flock when its holder dies, so a
    // leftover lock file is free; the leftover at the socket path has to make way before the guard
    // can listen there.
    for (const QString& path : {lockFile, socket}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind by a copy that crashed");
    }
    QFile::setPermissions(lockFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(SingleInstance::isLockHeld(lockFile));
    SingleInstance guard;
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Running);

    SingleInstance later;
    QSignalSpy reopened(&guard, &SingleInstance::reopenRequested);
    // The outcome Running above does not show that the socket works; a request that arrives does.
    EXPECT_EQ(later.claim(kId, test::runtimeDir(), 300ms), SingleInstance::Outcome::HandedOver);
    EXPECT_TRUE(reopened.wait(2000));
}

TEST(SingleInstanceTest, LockHeldByACopyThatDoesNotAnswerGivesUpAfterTheTimeout) {
    WithoutTestHarness real;
    HeldLock other(SingleInstance::lockFilePath(kId, test::runtimeDir()));
    SingleInstance guard;
    QElapsedTimer took;
    took.start();
    // Nobody listens on the socket, so the claim can neither take the lock nor deliver its request
    // and has to give up when its time is over.
    EXPECT_EQ(guard.claim(kId, test::runtimeDir(), 400ms), SingleInstance::Outcome::HandOverFailed);
    // Only a lower bound, with 50 ms of slack for coarse timers: it shows that the claim kept
    // trying instead of failing at the first attempt.
    EXPECT_GE(took.elapsed(), 350);
    EXPECT_EQ(guard.lockDescriptor(), -1);
}

TEST(SingleInstanceTest, WithoutARuntimeFolderTheCopyRunsUnguarded) {
    WithoutTestHarness real;
    log::LogCapture logs;
    SingleInstance guard;
    EXPECT_EQ(guard.claim(kId, QString()), SingleInstance::Outcome::Unguarded);
    EXPECT_EQ(guard.lockDescriptor(), -1);
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(logs.messages("SingleInstance"),
              QStringList{"No runtime folder (XDG_RUNTIME_DIR); running without the single-instance guard"});
    // The identifier becomes part of file names, so an empty one, or one with a slash that leads
    // out of the folder, is refused. The copy then still runs, only without a guard.
    EXPECT_EQ(guard.claim(QString(), test::runtimeDir()), SingleInstance::Outcome::Unguarded);
    EXPECT_EQ(guard.claim("../escape", test::runtimeDir()), SingleInstance::Outcome::Unguarded);
}

TEST(SingleInstanceTest, RuntimeFolderMustBeAnAbsoluteFolderOfOurOwn) {
    EXPECT_EQ(SingleInstance::runtimeDirectory(), test::runtimeDir());
    // The variable is read anew at each call, so the test can change it in between. Relative,
    // unset and missing folders all give an empty string.
    qputenv("XDG_RUNTIME_DIR", "relative/runtime");
    EXPECT_EQ(SingleInstance::runtimeDirectory(), QString());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::runtimeDirectory(), QString());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(test::privateRoot() + "/missing"));
    EXPECT_EQ(SingleInstance::runtimeDirectory(), QString());
    // Only root can give a folder to another user; for others this last case is left out.
    if (::geteuid() == 0) {
        const QString foreign = test::privateRoot() + "/foreign";
        ASSERT_TRUE(QDir().mkpath(foreign));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 12345, 12345), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(foreign));
        EXPECT_EQ(SingleInstance::runtimeDirectory(), QString());
    }
}

TEST(SingleInstanceTest, LockFileThatIsASymlinkIsNeverFollowed) {
    WithoutTestHarness real;
    const QString target = test::privateRoot() + "/elsewhere";
    // The link points to a file that does not exist. Opening it with O_CREAT would create that
    // file through the link, so its absence afterwards shows that the link was not followed.
    ASSERT_TRUE(QFile::link(target, SingleInstance::lockFilePath(kId, test::runtimeDir())));
    log::LogCapture logs;
    SingleInstance guard;
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Unguarded);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(logs.messages("SingleInstance").size(), 1);
}

TEST(SingleInstanceTest, LockFileOfAnotherUserIsNotUsed) {
    // Skips before anything is changed, since chown to another user fails without root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
    WithoutTestHarness real;
    const QString lockFile = SingleInstance::lockFilePath(kId, test::runtimeDir());
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), 12345, 12345), 0);
    SingleInstance guard;
    // The file is free to lock and root could open it, so only a check of the owner can lead to
    // this outcome.
    EXPECT_EQ(guard.claim(kId, test::runtimeDir()), SingleInstance::Outcome::Unguarded);
}

// Two real processes of the probe, which runs the guard as the program does.
class SingleInstanceProcessTest : public testing::Test {
protected:
    // Starts a probe that ends after `reopensToWaitFor` requests or, if `endsAfterMs` is given,
    // that long after it printed "running". The caller owns the process.
    std::unique_ptr<QProcess> start(int reopensToWaitFor = 1, std::optional<int> endsAfterMs = std::nullopt,
                                    const QString& startupId = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed from the child's environment only: the probe guards for real while this process
        // keeps its marker.
        env.remove(SingleInstance::kTestHarnessVariable);
        if (!startupId.isEmpty()) env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), startupId);
        process->setProcessEnvironment(env);  // with this test's private XDG_RUNTIME_DIR
        process->setProgram(QStringLiteral(QUILLET_SINGLE_INSTANCE_PROBE));
        QStringList arguments{QString::number(reopensToWaitFor)};
        if (endsAfterMs) arguments << QString::number(*endsAfterMs);
        process->setArguments(arguments);
        // Error output goes straight to the test's own, so standard output holds just the probe's
        // lines and can be compared exactly.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // Waits for a line that equals `line`, throwing away the lines before it, so lines have to be
    // awaited in the order they are printed. Returns false early if the process ends without it.
    static bool waitForLine(QProcess& process, const QByteArray& line, int ms = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            while (process.canReadLine()) {
                if (process.readLine().trimmed() == line) return true;
            }
            // Output can still be buffered after the process has ended, so the exit counts only
            // when no full line is left to read.
            if (process.state() == QProcess::NotRunning && !process.canReadLine()) return false;
            // Takes in new output without an event loop. The short slices let the loop check the
            // time limit and the process state again.
            process.waitForReadyRead(50);
        }
        return false;
    }

    // The probe calls enforce(), which uses the program's identifier and not kId.
    static QString lockFile() { return SingleInstance::lockFilePath(AppInfo::bundleIdentifier(), test::runtimeDir()); }
};

TEST_F(SingleInstanceProcessTest, LaterCopyHandsOverToTheRunningOneAndExits) {
    auto first = start();
    ASSERT_TRUE(waitForLine(*first, "running"));
    // The lock is seen from another process here, by its file alone.
    EXPECT_TRUE(SingleInstance::isLockHeld(lockFile()));

    auto later = start();
    ASSERT_TRUE(later->waitForFinished(5000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(later->readAllStandardOutput(), QByteArray());  // it never ran

    // The first copy was told to wait for one request, so this one also makes it exit, which frees
    // the lock checked below.
    EXPECT_TRUE(waitForLine(*first, "reopen"));
    ASSERT_TRUE(first->waitForFinished(5000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(SingleInstance::isLockHeld(lockFile()));
}

TEST_F(SingleInstanceProcessTest, TheLatersStartupIdentifierReachesTheRunningCopy) {
    auto first = start();
    ASSERT_TRUE(waitForLine(*first, "running"));
    auto later = start(1, std::nullopt, QStringLiteral("launcher-9_TIME42"));
    ASSERT_TRUE(later->waitForFinished(5000));
    EXPECT_EQ(later->exitCode(), 0);
    // The identifier travels from the later copy's environment through the socket into the running
    // copy's output.
    EXPECT_TRUE(waitForLine(*first, "reopen launcher-9_TIME42"));
}

TEST_F(SingleInstanceProcessTest, TwoCopiesStartedTogetherLeaveOneRunning) {
    for (int round = 0; round < 3; ++round) {
        // Gives each round a fresh private environment, so that no files of the round before play
        // a part.
        test::resetPrivateEnvironment();
        auto a = start();
        auto b = start();
        // The one that lost the race hands over (retrying while the winner
        // has the lock but is not listening yet) and exits 0 without
        // running; the winner hears the re-open and exits 0 too.
        ASSERT_TRUE(a->waitForFinished(6000));
        ASSERT_TRUE(b->waitForFinished(6000));
        QByteArrayList outputs{a->readAllStandardOutput(), b->readAllStandardOutput()};
        // Either copy may win. Sorting puts the loser's empty output first, so one comparison
        // covers both cases.
        std::sort(outputs.begin(), outputs.end());
        EXPECT_EQ(outputs, (QByteArrayList{"", "running\nreopen\n"})) << "round " << round;
        for (QProcess* p : {a.get(), b.get()}) {
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
    }
}

// A launch right after the running copy began to quit: that copy still holds
// the lock but reads no more requests. The launch must not end as if handed
// over; it runs once the lock is free.
TEST_F(SingleInstanceProcessTest, CopyLaunchedWhileTheRunningOneQuitsRunsInItsPlace) {
    // Prints "running", then holds the lock for 600 ms without reading requests, which leaves time
    // for the second copy to start and find the lock taken.
    auto ending = start(1, 600);
    ASSERT_TRUE(waitForLine(*ending, "running"));
    auto later = start();
    ASSERT_TRUE(ending->waitForFinished(5000));
    EXPECT_EQ(ending->exitCode(), 0);
    ASSERT_TRUE(waitForLine(*later, "running")) << "the later copy ended as if handed over";
    EXPECT_TRUE(SingleInstance::isLockHeld(lockFile()));

    // And it is the running copy now: the next launch hands over to it.
    auto next = start();
    ASSERT_TRUE(next->waitForFinished(5000));
    EXPECT_EQ(next->exitCode(), 0);
    // Empty output together with status 0 shows that this copy handed over; one that took the lock
    // would have printed "running".
    EXPECT_EQ(next->readAllStandardOutput(), QByteArray());
    EXPECT_TRUE(waitForLine(*later, "reopen"));
    ASSERT_TRUE(later->waitForFinished(5000));
}

TEST_F(SingleInstanceProcessTest, CopyWhoseRunningOneDoesNotAnswerExitsAfterTwoSeconds) {
    // Must be held before the probe starts, or the probe would take the lock and run.
    HeldLock silent(lockFile());  // holds the lock, listens nowhere
    QElapsedTimer took;
    took.start();
    auto copy = start();
    ASSERT_TRUE(copy->waitForFinished(6000));
    // Failing to reach the lock's holder still ends with status 0, and without output, as the copy
    // never ran.
    EXPECT_EQ(copy->exitCode(), 0);
    EXPECT_EQ(copy->readAllStandardOutput(), QByteArray());
    // Leaves 100 ms of slack below the two seconds.
    EXPECT_GE(took.elapsed(), 1900);
}

}  // namespace
}  // namespace quillet
