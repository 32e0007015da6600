/*
 * Simulates time for timers kept in one map. Wall and monotonic time are separate values:
 * `advance` moves both, `setNow` the wall alone. `advance` repeatedly asks `nextDue` for the
 * earliest timer, steps both clocks to its moment and runs it, so callbacks may add or cancel
 * timers between rounds. Wall-clock waits keep their wall moment and `dueOf` converts it on each
 * look, so setting the wall needs no rewriting of them.
 */
#include "platform/app/FakeTime.h"

#include <ctime>

namespace quillet {

FakeTime::FakeTime(const QDateTime& start, QObject* parent)
    : Scheduler(parent), wall_(start.toUTC()), monotonic_(MonotonicPoint(std::chrono::hours(1000))) {}

TimerToken FakeTime::after(std::chrono::milliseconds delay, Callback fn) {
    const TimerToken token = nextToken_++;
    timers_[token] = Timer{Timer::Relative, monotonic_ + std::max(delay, std::chrono::milliseconds(0)), {},
                           std::chrono::milliseconds(0), std::move(fn), nextOrder_++};
    return token;
}

TimerToken FakeTime::every(std::chrono::milliseconds interval, Callback fn) {
    const TimerToken token = nextToken_++;
    const auto step = std::max(interval, std::chrono::milliseconds(1));
    timers_[token] = Timer{Timer::Repeating, monotonic_ + step, {}, step, std::move(fn), nextOrder_++};
    return token;
}

TimerToken FakeTime::at(const QDateTime& when, Callback fn) {
    const TimerToken token = nextToken_++;
    timers_[token] = Timer{Timer::Wall, {}, when.toUTC(), std::chrono::milliseconds(0), std::move(fn), nextOrder_++};
    return token;
}

void FakeTime::cancel(TimerToken token) { timers_.erase(token); }

bool FakeTime::isPending(TimerToken token) const { return timers_.count(token) != 0; }

FakeTime::MonotonicPoint FakeTime::dueOf(const Timer& t) const {
    if (t.kind != Timer::Wall) return t.due;
    // With the wall at 12:00:00 and a wait for 12:00:05 this gives monotonic now plus 5000 ms; a
    // moment already passed counts as due now.
    const qint64 ms = wall_.msecsTo(t.wallDue);
    return monotonic_ + std::chrono::milliseconds(std::max<qint64>(ms, 0));
}

TimerToken FakeTime::nextDue(MonotonicPoint limit) const {
    TimerToken best = 0;
    MonotonicPoint bestDue{};
    quint64 bestOrder = 0;
    for (const auto& [token, t] : timers_) {
        const MonotonicPoint due = dueOf(t);
        if (due > limit) continue;
        if (best == 0 || due < bestDue || (due == bestDue && t.order < bestOrder)) {
            best = token;
            bestDue = due;
            bestOrder = t.order;
        }
    }
    return best;
}

void FakeTime::advance(std::chrono::milliseconds by) {
    const MonotonicPoint end = monotonic_ + std::max(by, std::chrono::milliseconds(0));
    for (;;) {
        const TimerToken token = nextDue(end);
        if (token == 0) break;
        auto it = timers_.find(token);
        const MonotonicPoint due = dueOf(it->second);
        if (due > monotonic_) {
            wall_ = wall_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(due - monotonic_).count());
            monotonic_ = due;
        }
        // A copy, because the entry may be erased before or during the call.
        Callback fn = it->second.fn;
        if (it->second.kind == Timer::Repeating) {
            // Monotonic time stands at the due moment here, so a 10 ms timer advanced by 35 ms
            // fires at 10, 20 and 30. The new order number puts it behind timers already waiting
            // for the same moment.
            it->second.due = monotonic_ + it->second.interval;
            it->second.order = nextOrder_++;
        } else {
            timers_.erase(it);
        }
        fn();
    }
    // A callback may itself have advanced time beyond `end`; the check keeps time from going back.
    if (end > monotonic_) {
        wall_ = wall_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(end - monotonic_).count());
        monotonic_ = end;
    }
}

void FakeTime::fireWallTimersPassed() {
    // The search starts afresh after each callback, which may have added or cancelled waits; a
    // wait added with a passed moment fires in this same loop.
    for (;;) {
        TimerToken best = 0;
        for (const auto& [token, t] : timers_) {
            if (t.kind != Timer::Wall || t.wallDue > wall_) continue;
            if (best == 0 || t.wallDue < timers_.at(best).wallDue ||
                (t.wallDue == timers_.at(best).wallDue && t.order < timers_.at(best).order)) {
                best = token;
            }
        }
        if (best == 0) break;
        Callback fn = timers_.at(best).fn;
        timers_.erase(best);
        fn();
    }
}

void FakeTime::setNow(const QDateTime& wall) {
    wall_ = wall.toUTC();
    fireWallTimersPassed();
    emit wallClockChanged();
}

void FakeTime::sleep(std::chrono::milliseconds duration) { setNow(wall_.addMSecs(duration.count())); }

void FakeTime::changeTimeZone(const QByteArray& ianaId) {
    qputenv("TZ", ianaId);
    tzset();
    emit timeZoneChanged();
    fireWallTimersPassed();
    emit wallClockChanged();
}

}  // namespace quillet
