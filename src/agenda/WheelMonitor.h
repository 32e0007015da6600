#pragma once

// Watches the scroll events of the window that shows the month grid and
// hands touchpad gestures to the month swipe, swallowing what it consumes.
// Mouse wheels, and every event once the swipe is gone, pass unchanged.

#include "agenda/ScrollGesture.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace quillet {

class MonthSwipe;
class Scheduler;

class WheelMonitor : public QObject {
    Q_OBJECT
public:
    // Installs itself as an event filter of `window` until destroyed.
    WheelMonitor(MonthSwipe& swipe, QWindow& window, Scheduler& scheduler);
    ~WheelMonitor() override;

    QWindow* window() const { return window_; }

    // The monitor's handler: whether `event` is consumed (and must go no
    // further).
    bool handle(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool deliver(const ScrollStep& step);

    QPointer<MonthSwipe> swipe_;
    QPointer<QWindow> window_;
    ScrollGesture gesture_;
};

}  // namespace quillet
