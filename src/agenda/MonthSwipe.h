#pragma once

// Paging the month grid with a horizontal two-finger swipe on the touchpad.
//
// While the grid is on screen, a monitor on its window (WheelMonitor) hands
// every touchpad scroll to `scroll`. A gesture that starts over the grid is
// decided once, on its first movement: horizontal gestures are taken (and
// swallowed to their end), anything else is left to the views below. While
// a taken gesture runs, the page stack follows the fingers, with a rubber
// band beyond one page; when it ends, a critically damped spring carries the
// pages on to the neighbouring month or back, and only when it has settled
// does the month change, through the installed page action. With reduced
// motion the pages stay put and a swipe of more than 40 points pages once.
//
// Month changes from elsewhere (the header buttons, Today, the agenda)
// arrive through `monthDidChange`; a change of one month slides the pages by
// one, and the swipe's own commits are recognised and not slid again.
//
// Only `offset` is observed by views. Main thread only.

#include "agenda/AnimatedValue.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace quillet {

class Scheduler;
class WheelMonitor;

class MonthSwipe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The month grid owns its swipe.")
    // Horizontal displacement of the page stack in points: 0 shows the
    // displayed month at rest; negative moves the pages left (towards the
    // next month).
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool isHovering READ isHovering WRITE setHovering NOTIFY isHoveringChanged)
    Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY pageWidthChanged)
    Q_PROPERTY(bool followsFingers READ followsFingers WRITE setFollowsFingers NOTIFY followsFingersChanged)
    // A spring or slide is moving `offset`; the view then samples it with
    // refreshOffset() once per frame.
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)

public:
    // A gesture's phase as a bit set.
    enum PhaseFlag : unsigned {
        None = 0,
        Began = 1,
        Stationary = 2,
        Changed = 4,
        Ended = 8,
        Cancelled = 16,
        MayBegin = 32,
    };
    Q_DECLARE_FLAGS(Phase, PhaseFlag)

    // Pages the displayed month by a count of months.
    using Page = std::function<void(int months)>;

    // Travel under reduced motion that pages once (strictly more than this).
    static constexpr double kReducedMotionThreshold = 40;
    // Beyond one page the pages move this much per point of travel.
    static constexpr double kRubberBand = 0.2;
    // How far ahead a release looks; a third of a page there pages.
    static constexpr double kProjectionSeconds = 0.15;
    // Weight of the previous velocity when a new sample arrives.
    static constexpr double kVelocityMemory = 0.3;

    // The spring that settles a release: critically damped with a response
    // of 0.32 s (stiffness (2π / 0.32)², damping 2√stiffness, mass 1).
    static Spring settleSpring(double initialVelocity);

    explicit MonthSwipe(Scheduler& scheduler, QObject* parent = nullptr);
    ~MonthSwipe() override;

    double offset() const { return offset_.shown(); }
    // Where `offset` is going; what the gesture logic reasons with.
    double offsetTarget() const { return offset_.target(); }
    // Moves `offset` to where its animation is at this moment (called by the
    // view for each frame it draws).
    Q_INVOKABLE void refreshOffset() { offset_.refresh(); }

    bool isHovering() const { return isHovering_; }
    void setHovering(bool hovering);
    double pageWidth() const { return pageWidth_; }
    void setPageWidth(double width);
    bool followsFingers() const { return followsFingers_; }
    void setFollowsFingers(bool follows);

    // Keeps `page` (always replacing the one before) and, unless one is
    // installed already, puts a monitor on `window` whose touchpad scrolls
    // reach `scroll`. Without a window only the page action is kept.
    void install(Page page, QWindow* window);
    // Takes the monitor away (the grid left the screen).
    void removeMonitor();
    bool hasMonitor() const { return monitor_ != nullptr; }

    // One scroll event of a gesture. Returns whether the swipe consumed it
    // (the event must not reach anything else).
    bool scroll(double dx, double dy, Phase phase, bool isMomentum, double timestamp);

    // The displayed month changed by `months` (whatever the cause);
    // `animated` is false under reduced motion.
    void monthDidChange(int months, bool animated);

    // The model went to a day (Today, a chosen day) and shows its month,
    // which may well be the displayed one already. A settle's pending page
    // would now page away from that day: it is dropped, and the pages come
    // back to rest on the displayed month.
    void navigated();

    // ---- the gesture's state, for tests and logging ----
    std::optional<bool> isHorizontal() const { return isHorizontal_; }
    double distance() const { return distance_; }
    double velocity() const { return velocity_; }
    bool hasPaged() const { return hasPaged_; }
    std::optional<int> settlingPage() const { return settlingPage_; }
    bool isHandingOff() const { return isHandingOff_; }
    bool isAnimating() const { return offset_.isAnimating(); }

signals:
    void offsetChanged();
    void isHoveringChanged();
    void pageWidthChanged();
    void followsFingersChanged();
    void isAnimatingChanged();

private:
    void track(double dx, double timestamp);
    void settle(bool cancelled);
    void finishPaging(int pages);
    void commitSettledPage();

    Scheduler& scheduler_;
    AnimatedValue offset_;
    bool isHovering_ = false;
    double pageWidth_ = 0;
    bool followsFingers_ = true;
    std::optional<bool> isHorizontal_;
    double distance_ = 0;
    double velocity_ = 0;
    double lastTimestamp_ = 0;
    bool hasPaged_ = false;
    std::optional<int> settlingPage_;
    bool isHandingOff_ = false;
    std::unique_ptr<WheelMonitor> monitor_;
    Page page_ = [](int) {};
    TimerToken slideTask_ = 0;
};

}  // namespace quillet

Q_DECLARE_OPERATORS_FOR_FLAGS(quillet::MonthSwipe::Phase)
