/*
 * Pins down the simulated clock that other tests can schedule against. Time moves only when a test
 * calls advance, sleep or setNow, and due callbacks have run by the time the call returns, so the
 * results are checked straight afterwards without an event loop.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/app/FakeTime.h"

using namespace quillet;
using namespace std::chrono_literals;

namespace {
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }
}  // namespace

TEST(FakeTime, FiresTimersInDueOrderWithNowAtTheirMoment) {
    FakeTime time(utc("2026-03-01T10:00:00Z"));
    QStringList fired;
    time.after(2s, [&] { fired << QStringLiteral("b@") + time.now().toString(Qt::ISODate); });
    // Scheduled second but due first. The wall wait below falls on the same second and runs after
    // it, in the order the two were added.
    time.after(1s, [&] { fired << QStringLiteral("a@") + time.now().toString(Qt::ISODate); });
    time.at(utc("2026-03-01T10:00:01Z"), [&] { fired << QStringLiteral("w"); });
    time.advance(3s);
    EXPECT_EQ(fired, (QStringList{"a@2026-03-01T10:00:01Z", "w", "b@2026-03-01T10:00:02Z"}));
    EXPECT_EQ(time.now(), utc("2026-03-01T10:00:03Z"));
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST(FakeTime, RepeatingAndCancelledTimers) {
    FakeTime time(utc("2026-03-01T10:00:00Z"));
    int ticks = 0;
    const TimerToken repeat = time.every(60s, [&] { ++ticks; });
    const TimerToken never = time.after(30s, [&] { ADD_FAILURE() << "cancelled timer fired"; });
    time.cancel(never);
    EXPECT_FALSE(time.isPending(never));
    // 180 s holds ticks at 60, 120 and 180 s: a timer due exactly at the end of the advance still
    // fires.
    time.advance(180s);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(time.isPending(repeat));
    time.cancel(repeat);
    time.advance(600s);
    EXPECT_EQ(ticks, 3);
}

TEST(FakeTime, SleepDelaysRelativeTimersButFiresPassedWallWaits) {
    FakeTime time(utc("2026-03-01T23:00:00Z"));
    bool midnight = false;
    bool relative = false;
    int changes = 0;
    QObject::connect(&time, &Scheduler::wallClockChanged, [&] { ++changes; });
    time.at(utc("2026-03-02T00:00:00Z"), [&] { midnight = true; });
    time.after(30min, [&] { relative = true; });
    // Two hours from 23:00 carry the wall clock to 01:00, past the midnight wait, while the
    // 30-minute timer has not used up any of its delay.
    time.sleep(2h);
    EXPECT_TRUE(midnight);
    EXPECT_FALSE(relative);  // monotonic time did not move during sleep
    EXPECT_EQ(changes, 1);
    time.advance(30min);
    EXPECT_TRUE(relative);
}

TEST(FakeTime, SettingTheClockBackReaimsWallWaits) {
    FakeTime time(utc("2026-03-01T10:00:00Z"));
    bool fired = false;
    time.at(utc("2026-03-01T11:00:00Z"), [&] { fired = true; });
    time.setNow(utc("2026-03-01T09:00:00Z"));
    // 09:00 plus 90 minutes is 10:30, still short of 11:00; the next 30 minutes reach it exactly.
    time.advance(90min);
    EXPECT_FALSE(fired);
    time.advance(30min);
    EXPECT_TRUE(fired);
}

TEST(FakeTime, CallbacksMayScheduleMoreTimersWithinTheSameAdvance) {
    FakeTime time(utc("2026-03-01T10:00:00Z"));
    int count = 0;
    std::function<void()> chain = [&] {
        // Links fall at 100, 200, 300, 400 and 500 ms, all inside the one-second advance; the
        // fifth adds no successor.
        if (++count < 5) time.after(100ms, chain);
    };
    time.after(100ms, chain);
    time.advance(1s);
    EXPECT_EQ(count, 5);
}
