/*
 * Filters one window's events: a wheel event becomes a sample, passes through the gesture and
 * reaches the swipe in deliver(), whose answer travels back to decide whether the window still
 * sees the event.
 */
#include "agenda/WheelMonitor.h"

#include "agenda/MonthSwipe.h"

#include <QWheelEvent>

namespace quillet {

WheelMonitor::WheelMonitor(MonthSwipe& swipe, QWindow& window, Scheduler& scheduler)
    : swipe_(&swipe), window_(&window), gesture_(scheduler, [this](const ScrollStep& step) { return deliver(step); }) {
    window.installEventFilter(this);
}

WheelMonitor::~WheelMonitor() {
    // The guarded pointer is null when the window was destroyed first.
    if (window_) window_->removeEventFilter(this);
}

bool WheelMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Wheel) return handle(*static_cast<QWheelEvent*>(event));
    return QObject::eventFilter(watched, event);
}

bool WheelMonitor::handle(const QWheelEvent& event) {
    const ScrollSample sample = ScrollSample::from(event);
    if (!sample.isPrecise) return false;  // a mouse wheel
    return gesture_.feed(sample);
}

bool WheelMonitor::deliver(const ScrollStep& step) {
    // The gesture's idle timer also leads here, possibly after the swipe has gone.
    if (!swipe_) return false;
    return swipe_->scroll(step.dx, step.dy, MonthSwipe::Phase(step.phase), step.isMomentum, step.timestamp);
}

}  // namespace quillet
