#pragma once

// Moves a window's frame to a target point with a damped spring, stepped
// once per refresh of the window's display on a precise scheduler timer,
// and says when the window has settled (within half a point of the target,
// slower than 10 points per second: it is then put on the target exactly).
//
// Each step advances the spring by the time since the step before (since
// the spring began, at the first), but never by more than 1/30 s: a frame
// that comes late moves the window no further than a frame at 30 Hz would,
// and dropped frames slow the spring rather than throw the window. Steps
// allocate nothing.
//
// A running spring keeps itself alive, so the window reaches its target
// even when whoever started it has gone; it stops by itself, without its
// completion, when the window goes away. Main thread only.

#include <QPointF>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

#include "kit/spare/DisplaySource.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class WindowSpring {
public:
    // `velocity` in points per second; `response` the period of the
    // undamped spring in seconds; `completion` runs once, when settled.
    static std::shared_ptr<WindowSpring> start(QWindow& window, const DisplayInfo& display, QPointF target,
                                               QPointF velocity, double response, double dampingFraction,
                                               std::function<void()> completion, Scheduler& scheduler,
                                               const Clock& clock);
    ~WindowSpring();
    WindowSpring(const WindowSpring&) = delete;
    WindowSpring& operator=(const WindowSpring&) = delete;

    // Stops where it is; the completion is not called.
    void stop();

    bool isRunning() const { return timer_ != 0; }
    QPointF position() const { return position_; }
    QPointF velocity() const { return velocity_; }
    QPointF target() const { return target_; }
    double stiffness() const { return stiffness_; }
    double damping() const { return damping_; }

    // The longest time one step advances the spring by.
    static constexpr double maximumStep = 1.0 / 30.0;

private:
    WindowSpring(QWindow& window, QPointF target, QPointF velocity, double response, double dampingFraction,
                 std::function<void()> completion, Scheduler& scheduler, const Clock& clock);
    void step();
    void finish();

    QPointer<QWindow> window_;
    QPointF position_;
    QPointF velocity_;
    const QPointF target_;
    const double stiffness_;
    const double damping_;
    std::function<void()> completion_;
    Scheduler& scheduler_;
    const Clock& clock_;
    Clock::MonotonicPoint last_;
    TimerToken timer_ = 0;
    // Held while running, so that nobody else need hold it.
    std::shared_ptr<WindowSpring> self_;
};

}  // namespace quillet
