/*
 * Turns wheel events into samples and precise samples into swipe steps for the deliver callback.
 * Samples with a phase are translated one to one and leave the idle timer alone. Samples without
 * one rely on that timer: its token tells whether a gesture is open, each new sample restarts it,
 * and its expiry sends the closing step.
 */
#include "agenda/ScrollGesture.h"

#include "agenda/MonthSwipe.h"

#include <QInputDevice>
#include <QWheelEvent>

namespace quillet {

namespace {
// Qt's angle deltas are in eighths of a degree.
constexpr double kAngleUnitsPerDegree = 8.0;
}  // namespace

ScrollSample ScrollSample::from(const QWheelEvent& event) {
    ScrollSample sample;
    const QPoint pixels = event.pixelDelta();
    const bool isTouchpad = event.device() && event.device()->type() == QInputDevice::DeviceType::TouchPad;
    // Pixel deltas win when both kinds are present. Without them, an angle delta of 120 becomes
    // 120 / 8 = 15.
    if (!pixels.isNull()) {
        sample.dx = pixels.x();
        sample.dy = pixels.y();
    } else {
        sample.dx = event.angleDelta().x() / kAngleUnitsPerDegree;
        sample.dy = event.angleDelta().y() / kAngleUnitsPerDegree;
    }
    sample.phase = event.phase();
    sample.isPrecise = !pixels.isNull() || isTouchpad;
    sample.timestamp = double(event.timestamp()) / 1000.0;
    return sample;
}

ScrollGesture::ScrollGesture(Scheduler& scheduler, Deliver deliver)
    : scheduler_(scheduler), deliver_(std::move(deliver)) {}

ScrollGesture::~ScrollGesture() {
    // The pending callback holds `this`, so it must not outlive the object.
    if (idleTimer_) scheduler_.cancel(idleTimer_);
}

bool ScrollGesture::feed(const ScrollSample& sample) {
    if (!sample.isPrecise) return false;
    ScrollStep step{sample.dx, sample.dy, MonthSwipe::None, false, sample.timestamp};
    switch (sample.phase) {
    case Qt::ScrollBegin:
        step.phase = MonthSwipe::Began;
        return deliver_(step);
    case Qt::ScrollUpdate:
        step.phase = MonthSwipe::Changed;
        return deliver_(step);
    case Qt::ScrollEnd:
        step.phase = MonthSwipe::Ended;
        return deliver_(step);
    case Qt::ScrollMomentum:
        step.isMomentum = true;
        return deliver_(step);
    case Qt::NoScrollPhase:
        break;
    }
    // No phases: the first event begins the gesture, later ones change it,
    // and the quiet after the last one ends it.
    step.phase = isActive() ? MonthSwipe::Changed : MonthSwipe::Began;
    // The phase was read from the token just before, so the timer is replaced only now.
    if (idleTimer_) scheduler_.cancel(idleTimer_);
    idleTimer_ = scheduler_.after(kIdleGap, [this] { endAfterIdle(); });
    lastTimestamp_ = sample.timestamp;
    return deliver_(step);
}

void ScrollGesture::endAfterIdle() {
    // Cleared before delivering, so that an event fed from inside the callback begins a new
    // gesture.
    idleTimer_ = 0;
    const double gap = std::chrono::duration<double>(kIdleGap).count();
    // Stamped where the quiet ran out: a last event at 10.0 s ends at 10.12 s.
    deliver_(ScrollStep{0, 0, MonthSwipe::Ended, false, lastTimestamp_ + gap});
}

}  // namespace quillet
