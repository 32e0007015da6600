#pragma once

#include <map>

#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

namespace quillet {

// A clock and scheduler that tests drive by hand. Time moves only through
// `advance`, `setNow` and `sleep`; timers fire in order of their due moment,
// with `now()` set to that moment while each callback runs.
class FakeTime final : public Scheduler, public Clock {
    Q_OBJECT
public:
    explicit FakeTime(const QDateTime& start, QObject* parent = nullptr);

    // Clock
    QDateTime now() const override { return wall_; }
    MonotonicPoint monotonicNow() const override { return monotonic_; }

    // Scheduler
    TimerToken after(std::chrono::milliseconds delay, Callback fn) override;
    TimerToken every(std::chrono::milliseconds interval, Callback fn) override;
    TimerToken at(const QDateTime& when, Callback fn) override;
    void cancel(TimerToken token) override;
    bool isPending(TimerToken token) const override;
    const Clock& clock() const override { return *this; }

    // Moves wall and monotonic time forward by `by`, firing every timer that
    // falls due on the way (including ones that callbacks schedule).
    void advance(std::chrono::milliseconds by);

    // Runs timers that are due now (delay-0 timers) without moving time.
    void runDue() { advance(std::chrono::milliseconds(0)); }

    // Sets the wall clock (as when the user or NTP sets it); monotonic time
    // stays. Re-aims wall-clock waits, fires those that have passed, and
    // emits `wallClockChanged`.
    void setNow(const QDateTime& wall);

    // The machine sleeps for `duration`: the wall clock moves on, monotonic
    // time and relative timers do not; on waking, like `setNow`.
    void sleep(std::chrono::milliseconds duration);

    // Changes the process's time zone (TZ) and reports it as the system would.
    void changeTimeZone(const QByteArray& ianaId);

    // Number of pending timers, and the due wall time of the earliest.
    int pendingCount() const { return int(timers_.size()); }

private:
    struct Timer {
        enum Kind { Relative, Repeating, Wall } kind;
        MonotonicPoint due;  // Relative / Repeating
        QDateTime wallDue;   // Wall
        std::chrono::milliseconds interval{0};
        Callback fn;
        quint64 order;  // ties fire in scheduling order
    };

    // Next timer due at or before `limit` (monotonic), or 0.
    TimerToken nextDue(MonotonicPoint limit) const;
    MonotonicPoint dueOf(const Timer& t) const;
    void fireWallTimersPassed();

    QDateTime wall_;
    MonotonicPoint monotonic_;
    std::map<TimerToken, Timer> timers_;
    TimerToken nextToken_ = 1;
    quint64 nextOrder_ = 0;
};

}  // namespace quillet
