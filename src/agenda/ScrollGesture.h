#pragma once

// Touchpad scrolling as gestures with phases.
//
// Where the platform reports the phases of a scroll (Qt's ScrollBegin,
// ScrollUpdate, ScrollEnd, ScrollMomentum) they are passed on. X11 reports
// none: there a gesture begins with its first event and ends once no event
// has come for `kIdleGap`, which the scheduler times. Deltas keep the sign
// Qt reports.
//
// Only touchpad scrolling makes gestures: an event with pixel deltas, or one
// from a device that Qt knows as a touchpad. Mouse wheels are left alone.

#include "platform/app/Scheduler.h"

#include <QPointF>
#include <chrono>
#include <functional>

class QWheelEvent;

namespace quillet {

// One scroll event, as read from Qt.
struct ScrollSample {
    double dx = 0;  // points
    double dy = 0;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    // Pixel deltas, or a touchpad: fine-grained finger travel rather than
    // the steps of a wheel.
    bool isPrecise = false;
    double timestamp = 0;  // seconds

    // A wheel event's deltas: its pixel delta, else its angle delta in
    // degrees (a touchpad without pixel deltas sends 15° per 15 points of
    // travel, libinput's scroll distance per wheel step).
    static ScrollSample from(const QWheelEvent& event);
};

// One step of a gesture, in the terms the month swipe reads.
struct ScrollStep {
    double dx = 0;
    double dy = 0;
    unsigned phase = 0;  // MonthSwipe::Phase bits
    bool isMomentum = false;
    double timestamp = 0;
};

class ScrollGesture {
public:
    // No event for this long ends a gesture that has no phases.
    static constexpr std::chrono::milliseconds kIdleGap{120};

    // `deliver` gets every step and answers whether it was consumed.
    using Deliver = std::function<bool(const ScrollStep&)>;

    ScrollGesture(Scheduler& scheduler, Deliver deliver);
    ~ScrollGesture();
    ScrollGesture(const ScrollGesture&) = delete;
    ScrollGesture& operator=(const ScrollGesture&) = delete;

    // Feeds one event; returns whether it was consumed. Events that are not
    // precise are never consumed and change nothing.
    bool feed(const ScrollSample& sample);

    // A gesture without phases is running (its end not yet timed out).
    bool isActive() const { return idleTimer_ != 0; }

private:
    void endAfterIdle();

    Scheduler& scheduler_;
    Deliver deliver_;
    TimerToken idleTimer_ = 0;
    double lastTimestamp_ = 0;
};

}  // namespace quillet
