/*
 * Tests the real scheduler in three layers. The scheduling functions are checked as plain
 * arithmetic with times passed in. The scheduler itself then runs on a steppable wall clock, with
 * its outside notices switched off and called directly by the test. The last tests switch single
 * sources back on, using temporary zone files and a private D-Bus daemon, and wait for the notices
 * to arrive through the event loop.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "platform/app/SystemScheduler.h"

using namespace quillet;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// The real clocks, with a wall clock that tests can step.
class SteppableClock final : public Clock {
public:
    // Only the wall clock takes the offset; monotonic time keeps its pace. Changing offsetMs tells
    // the scheduler nothing, so a test must also deliver a notice when it wants an immediate
    // reaction.
    QDateTime now() const override { return QDateTime::currentDateTimeUtc().addMSecs(offsetMs); }
    MonotonicPoint monotonicNow() const override { return std::chrono::steady_clock::now(); }
    qint64 offsetMs = 0;
};

// No system bus, no kernel notice, no zone files: the tests drive the notices.
SystemScheduler::Sources quietSources() {
    SystemScheduler::Sources sources;
    sources.watchSleep = false;
    sources.watchClockSet = false;
    sources.zoneFiles = {};
    return sources;
}

// Opening with WriteOnly truncates an existing file rather than replacing it, which is what the
// written-in-place case below relies on. The file is flushed and closed on return.
bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(SchedulingArithmetic, ArmDelay) {
    struct Case {
        std::chrono::nanoseconds remaining;
        milliseconds slice;
        std::optional<milliseconds> expected;
    };
    // Nothing left to wait for gives no delay at all. Otherwise the remainder is rounded up to
    // whole milliseconds, capped by the slice and kept at 1 ms or more, as the zero slice in the
    // last case shows. The 40-day case is 3,456,000,000 ms, more than a signed 32-bit count can
    // hold, and comes back as one slice.
    const std::vector<Case> cases = {
        {0ns, 60s, std::nullopt},
        {-5ms, 60s, std::nullopt},
        {1ns, 60s, 1ms},              // never early: rounded up
        {1500us, 60s, 2ms},
        {20ms, 60s, 20ms},
        {60s, 60s, 60s},
        {10min, 60s, 60s},            // long waits look at the clock again
        {std::chrono::hours(24 * 40), scheduling::kRelativeSlice, scheduling::kRelativeSlice},
        {5ms, 0ms, 1ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scheduling::armDelay(c.remaining, c.slice), c.expected) << c.remaining.count() << "ns";
    }
}

TEST(SchedulingArithmetic, WallWaitDelay) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-29T00:59:59.500Z"), Qt::ISODate);
    EXPECT_EQ(scheduling::wallWaitDelay(now, now), std::nullopt);
    EXPECT_EQ(scheduling::wallWaitDelay(now, now.addMSecs(-1)), std::nullopt);
    EXPECT_EQ(scheduling::wallWaitDelay(now, now.addMSecs(1)), 1ms);
    EXPECT_EQ(scheduling::wallWaitDelay(now, now.addMSecs(500)), 500ms);
    // A day is longer than the default slice, so the answer is the slice and the wait has to be
    // armed again. The Tokyo case passes a 2 h slice so that its one-hour answer is not cut short.
    EXPECT_EQ(scheduling::wallWaitDelay(now, now.addDays(1)), scheduling::kWallWaitSlice);
    EXPECT_EQ(scheduling::wallWaitDelay(now, QDateTime()), std::nullopt);
    // The same moment in another zone is the same moment.
    EXPECT_EQ(scheduling::wallWaitDelay(now, now.addSecs(3600).toTimeZone(QTimeZone("Asia/Tokyo")), 2h), 1h);
}

TEST(SchedulingArithmetic, RepeatingDeadlinesDoNotDrift) {
    // The arguments are the deadline that just fired, the interval and the present moment. With a
    // deadline at 100 s and an interval of 60 s, a call at 100.003 s gives 160 s, so the 3 ms of
    // lateness is not carried on. A call at 250 s has missed 160 and 220 and gives 310 s, which
    // starts a new rhythm.
    const Clock::MonotonicPoint start(std::chrono::seconds(100));
    // On time or a little late: the next tick keeps the original rhythm.
    EXPECT_EQ(scheduling::nextRepeatDeadline(start, 60s, start), start + 60s);
    EXPECT_EQ(scheduling::nextRepeatDeadline(start, 60s, start + 3ms), start + 60s);
    // Ticks missed: one interval after now, no burst.
    EXPECT_EQ(scheduling::nextRepeatDeadline(start, 60s, start + 150s), start + 210s);
}

TEST(SchedulingArithmetic, ZoneFilesIdentity) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("localtime"));
    const QString name = dir.filePath(QStringLiteral("timezone"));
    const QStringList files = {link, name};
    // Files that do not exist still have an identity, which serves as the baseline: their
    // appearance must count as a change.
    const QByteArray missing = scheduling::zoneFilesIdentity(files);
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), link));
    ASSERT_TRUE(writeFile(name, "Europe/Berlin\n"));
    const QByteArray berlin = scheduling::zoneFilesIdentity(files);
    EXPECT_NE(berlin, missing);
    // Reading unchanged files twice must give equal bytes, or every look at them would seem to be
    // a zone change.
    EXPECT_EQ(scheduling::zoneFilesIdentity(files), berlin);
    ASSERT_TRUE(QFile::remove(link));
    // The name file still says Berlin, so the difference can come only from where the link points.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Oslo"), link));
    EXPECT_NE(scheduling::zoneFilesIdentity(files), berlin);  // another link target
}

TEST(SystemScheduler, RunsRelativeTimersInOrderAndNeverInsideTheCall) {
    SteppableClock clock;
    SystemScheduler scheduler(clock, quietSources());
    QStringList fired;
    scheduler.after(30ms, [&] { fired << QStringLiteral("30"); });
    scheduler.after(0ms, [&] { fired << QStringLiteral("0"); });
    // A negative delay counts as zero. It is due no earlier than the 0 ms timer added before it,
    // so "0" comes ahead of "-5" in the expected order.
    scheduler.after(-5ms, [&] { fired << QStringLiteral("-5"); });
    const TimerToken cancelled = scheduler.after(10ms, [&] { fired << QStringLiteral("cancelled"); });
    scheduler.cancel(cancelled);
    scheduler.cancel(cancelled);  // spent tokens are ignored
    scheduler.cancel(0);
    // The event loop has not run yet, so even the timers with no delay must still be waiting.
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_FALSE(scheduler.isPending(cancelled));

    // Read before the timer is added, so the measured span includes the whole delay and the 40 ms
    // lower bound holds.
    const auto start = clock.monotonicNow();
    const TimerToken last = scheduler.after(40ms, [&] { fired << QStringLiteral("40"); });
    EXPECT_TRUE(scheduler.isPending(last));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scheduler.isPending(last); }, 1000));
    EXPECT_GE(clock.monotonicNow() - start, 40ms);
    EXPECT_EQ(fired, (QStringList{"0", "-5", "30", "40"}));
}

TEST(SystemScheduler, RepeatsUntilCancelledEvenFromItsOwnCallback) {
    SteppableClock clock;
    SystemScheduler scheduler(clock, quietSources());
    int ticks = 0;
    TimerToken token = 0;
    // The callback reads token by reference, and it is assigned only when every returns. This
    // works because no callback runs inside the scheduling call.
    token = scheduler.every(10ms, [&] {
        if (++ticks == 3) scheduler.cancel(token);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scheduler.isPending(token); }, 1000));
    // Room for about three more intervals, in which a timer that outlived its cancellation would
    // raise the count.
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
}

TEST(SystemScheduler, AWallClockWaitNeverFiresBeforeItsMoment) {
    SteppableClock clock;
    SystemScheduler scheduler(clock, quietSources());
    const QDateTime when = clock.now().addMSecs(40);
    QDateTime firedAt;
    const TimerToken token = scheduler.at(when, [&] { firedAt = clock.now(); });
    // The wall clock steps back without notice: the monotonic timer comes
    // early and must be aimed again.
    clock.offsetMs = -40;
    // After the 40 ms first aimed for, the wall clock reads only about its starting value, so
    // roughly another 40 ms must pass before the callback may run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scheduler.isPending(token); }, 1000));
    ASSERT_TRUE(firedAt.isValid());
    EXPECT_GE(firedAt, when);
}

TEST(SystemScheduler, ASetClockFiresPassedWaitsInOrderBeforeTellingListeners) {
    SteppableClock clock;
    SystemScheduler scheduler(clock, quietSources());
    const QDateTime now = clock.now();
    QStringList events;
    // The later wait is added first, so the expected order shows sorting by moment and not by
    // insertion.
    scheduler.at(now.addSecs(7200), [&] { events << QStringLiteral("in two hours"); });
    scheduler.at(now.addSecs(600), [&] { events << QStringLiteral("in ten minutes"); });
    const TimerToken later = scheduler.at(now.addSecs(86400), [&] { events << QStringLiteral("tomorrow"); });
    const TimerToken relative = scheduler.after(1h, [&] { events << QStringLiteral("relative"); });
    QObject::connect(&scheduler, &Scheduler::wallClockChanged, [&] { events << QStringLiteral("changed"); });

    clock.offsetMs = 3 * 3600 * 1000;
    // The passed waits and the signal all run inside this call, which is why events can be
    // compared without waiting.
    scheduler.wallClockWasSet();
    EXPECT_EQ(events, (QStringList{"in ten minutes", "in two hours", "changed"}));
    EXPECT_TRUE(scheduler.isPending(later));
    EXPECT_TRUE(scheduler.isPending(relative));  // relative timers measure elapsed time

    events.clear();
    // The offset counts from real time and not from the previous step: 25 hours is just past the
    // 24-hour wait.
    clock.offsetMs = 25 * 3600 * 1000;
    scheduler.systemDidWake();
    EXPECT_EQ(events, (QStringList{"tomorrow", "changed"}));
}

TEST(SystemScheduler, AZoneChangeIsAnnouncedBeforeTheWallClockChange) {
    SteppableClock clock;
    SystemScheduler scheduler(clock, quietSources());
    QStringList events;
    QObject::connect(&scheduler, &Scheduler::timeZoneChanged, [&] { events << QStringLiteral("zone"); });
    QObject::connect(&scheduler, &Scheduler::wallClockChanged, [&] { events << QStringLiteral("wall"); });
    scheduler.systemTimeZoneDidChange();
    EXPECT_EQ(events, (QStringList{"zone", "wall"}));
}

TEST(SystemScheduler, WatchesZoneFilesReplacedByRenameOrWrittenInPlace) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("localtime"));
    const QString name = dir.filePath(QStringLiteral("timezone"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), link));
    ASSERT_TRUE(writeFile(name, "Europe/Berlin\n"));

    SteppableClock clock;
    SystemScheduler::Sources sources = quietSources();
    // The watch is set up from the files named here, so the link and the name file are created
    // before the scheduler.
    sources.zoneFiles = {link, name};
    SystemScheduler scheduler(clock, sources);
    ASSERT_TRUE(scheduler.isWatchingZoneFiles());
    QSignalSpy zone(&scheduler, &Scheduler::timeZoneChanged);
    QSignalSpy wall(&scheduler, &Scheduler::wallClockChanged);

    // As the system's tools do: a new link renamed over the old one.
    const QString fresh = dir.filePath(QStringLiteral(".localtime.new"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/America/New_York"), fresh));
    // rename replaces the old link in one step, so the path is never absent. It also frees the
    // temporary name, which the next round needs because QFile::link does not overwrite an
    // existing file.
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(zone.wait(1000));
    EXPECT_EQ(wall.count(), 1);

    // And again, to show that the watch survived the rename.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), fresh));
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(zone.wait(1000));

    // Written in place.
    ASSERT_TRUE(writeFile(name, "Asia/Tokyo\n"));
    ASSERT_TRUE(zone.wait(1000));
    EXPECT_EQ(zone.count(), 3);

    // Another file in the folder is not a zone change.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("hostname")), "quillet\n"));
    // A change that must not be reported can only be waited out; the count stays at the two
    // renames and the one write.
    QTest::qWait(150);
    EXPECT_EQ(zone.count(), 3);
}

// A private bus on which the test plays logind.
class PrivateBus {
public:
    // Starts the daemon and reads its address from the first line it prints. On any failure
    // address_ stays empty, which the test takes as the cue to skip.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // The stock session configuration, listening in a folder of our own.
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--address=unix:dir=") + dir_.path(),
                                QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(5000)) return;
        // Output may arrive in pieces, so this waits for a whole line and gives up after 5 s
        // without any output.
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Waiting for the killed daemon to end lets process_ be destroyed in a stopped state, before
    // dir_ removes the folder with the socket.
    ~PrivateBus() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QString address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString address_;
};

TEST(SystemScheduler, WakingFromSleepOnLogindsSignalReaimsWaits) {
    PrivateBus bus;
    if (bus.address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), QStringLiteral("test-logind"));
    ASSERT_TRUE(logind.isConnected());
    // With this name owned by the test's connection, its signals come from logind as far as others
    // on the bus can tell.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    SteppableClock clock;
    SystemScheduler::Sources sources = quietSources();
    sources.watchSleep = true;
    sources.busAddress = bus.address();
    SystemScheduler scheduler(clock, sources);
    ASSERT_TRUE(scheduler.isWatchingSleep());
    bool fired = false;
    scheduler.at(clock.now().addSecs(3600), [&] { fired = true; });
    QSignalSpy wall(&scheduler, &Scheduler::wallClockChanged);

    // logind sends the same signal on both sides of a sleep: true just before it, false after
    // waking.
    const auto prepareForSleep = [&](bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(logind.send(signal));
    };
    prepareForSleep(true);
    // The clock is moved before the waking signal is sent, so the scheduler finds the one-hour
    // wait already an hour overdue.
    clock.offsetMs = 2 * 3600 * 1000;  // slept two hours
    prepareForSleep(false);
    ASSERT_TRUE(wall.wait(1000));
    // Passed waits fire before wallClockChanged is emitted, so the callback has run by the time
    // the spy's wait returns.
    EXPECT_TRUE(fired);
    EXPECT_EQ(wall.count(), 1);  // going to sleep is no change
    // QtDBus keeps named connections for the whole process, so this one has to be dropped by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("test-logind"));
}

// Checks only that the watch could be set up with this one source switched on.
TEST(SystemScheduler, ListensForTheKernelsNoticeThatTheClockWasSet) {
    SteppableClock clock;
    SystemScheduler::Sources sources = quietSources();
    sources.watchClockSet = true;
    SystemScheduler scheduler(clock, sources);
    // Setting the machine's clock is not for tests; the reaction to the
    // notice is wallClockWasSet, tested above.
    EXPECT_TRUE(scheduler.isWatchingClockSet());
}

}  // namespace
