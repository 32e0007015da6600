#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>

namespace quillet {

class Clock;

// Identifies one scheduled timer; 0 is never a valid token.
using TimerToken = quint64;

// Timers of the whole program, on the main thread. The real scheduler uses
// precise timers; `FakeTime` lets tests drive time by hand.
//
// Relative timers (`after`, `every`) measure elapsed time and, like any timer
// of the system, do not run while the machine sleeps. Wall-clock waits (`at`)
// aim at a moment of the wall clock: after the machine wakes, or the clock or
// the time zone changes, they are re-aimed, and one whose moment has passed
// fires at once.
class Scheduler : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    explicit Scheduler(QObject* parent = nullptr) : QObject(parent) {}
    ~Scheduler() override = default;

    // Calls `fn` once, `delay` from now (a delay ≤ 0 runs on the next turn of
    // the event loop, never inside this call).
    virtual TimerToken after(std::chrono::milliseconds delay, Callback fn) = 0;

    // Calls `fn` every `interval` until cancelled.
    virtual TimerToken every(std::chrono::milliseconds interval, Callback fn) = 0;

    // Calls `fn` once when the wall clock reaches `when`.
    virtual TimerToken at(const QDateTime& when, Callback fn) = 0;

    // Cancels a pending timer; unknown or spent tokens are ignored.
    virtual void cancel(TimerToken token) = 0;

    // True while the timer has not fired (repeating timers until cancelled).
    virtual bool isPending(TimerToken token) const = 0;

    // The clock whose wall time `at` waits for.
    virtual const Clock& clock() const = 0;

signals:
    // The wall clock jumped: the machine woke from sleep, the clock was set,
    // or the time zone changed. Wall-clock waits are already re-aimed when
    // this is emitted.
    void wallClockChanged();

    // The system time zone changed (emitted before `wallClockChanged`).
    void timeZoneChanged();
};

}  // namespace quillet
