#pragma once

#include <QDateTime>
#include <chrono>

namespace quillet {

// The one source of "now" for the whole program. Nothing reads the system
// clock directly; everything takes a `Clock` (tests pass a `FakeTime`).
class Clock {
public:
    using MonotonicPoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // The wall-clock time (UTC-based; convert with the format layer).
    virtual QDateTime now() const = 0;

    // A clock that only moves forward and is not changed by setting the wall
    // clock; use it to measure how long ago something happened.
    virtual MonotonicPoint monotonicNow() const = 0;
};

// The real clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    MonotonicPoint monotonicNow() const override;
};

}  // namespace quillet
