#pragma once

// Moves a window by dragging its content and, on release, throws it to one
// of the snap spots the host gives for each display. While the pointer
// drags, the snap overlay shows every spot of the window's display and
// highlights the one the window is nearest; on release the window's recent
// motion is carried forward about half a second, the spot nearest that
// point is chosen, and the window springs there (or, under reduced motion,
// jumps); `onSettle` then tells the host the spot and display.
//
// It watches no events itself: the host passes on the pointer's place (in
// the desktop's coordinates) from its own press, drag and release
// handling, as `began`, `moved` and `ended`. The window moves by its frame
// position and is never resized. A press, and moves up to 3 points from it,
// are a click: nothing moves and the overlay does not show.
//
// A press that comes while a moving drag is still recorded (its release
// went elsewhere, to a window manager's grab say) hides that drag's overlay
// before starting the new gesture: a click would never hide it.
//
// Spot: any value that compares equal, naming a spot to the host.
// Main thread only.

#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "kit/MotionSingleton.h"
#include "kit/spare/DisplaySource.h"
#include "kit/spare/SnapGeometry.h"
#include "kit/spare/SnapOverlay.h"
#include "kit/spare/WindowSpring.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

namespace quillet {

template <typename Spot>
struct SnapSpot {
    Spot spot;
    QRectF frame;  // where the window's content would stand at the spot
    bool operator==(const SnapSpot&) const = default;
};

template <typename Spot>
class WindowSnapDrag {
public:
    // The spots of a display for content of a size; their order settles
    // ties (the earlier wins) and is the order the overlay highlights by.
    using Spots = std::function<QList<SnapSpot<Spot>>(const DisplayInfo& display, QSizeF contentSize)>;
    // The part of the window that lands on a spot; none when unknown.
    using ContentFrame = std::function<std::optional<QRectF>()>;
    using SettlingOrigin = std::function<QPointF(const Spot& spot, const DisplayInfo& display)>;
    using OnSettle = std::function<void(const Spot& spot, const DisplayInfo& display)>;

    // The spring that carries a released window to its spot.
    static constexpr double springResponse = 0.4;
    static constexpr double springDampingFraction = 0.8;
    // How far the pointer must go from the press before the window follows.
    static constexpr qreal startThreshold = 3;

    // `contentFrame` none: the window's whole frame.
    WindowSnapDrag(QWindow& window, SnapOverlay& overlay, Spots spots, ContentFrame contentFrame,
                   DisplaySource& displays, Scheduler& scheduler, const Clock& clock)
        : window_(&window),
          overlay_(overlay),
          spots_(std::move(spots)),
          contentFrame_(std::move(contentFrame)),
          displays_(displays),
          scheduler_(scheduler),
          clock_(clock) {
        if (!contentFrame_) {
            QPointer<QWindow> w(&window);
            contentFrame_ = [w]() -> std::optional<QRectF> {
                if (!w) return std::nullopt;
                return QRectF(w->frameGeometry());
            };
        }
    }
    // A spring under way still brings the window to its spot, but nobody
    // hears of it.
    ~WindowSnapDrag() { setDragCursor(false); }
    WindowSnapDrag(const WindowSnapDrag&) = delete;
    WindowSnapDrag& operator=(const WindowSnapDrag&) = delete;

    bool movesBetweenDisplays() const { return movesBetweenDisplays_; }
    // Whether the spots follow the pointer to another display during a
    // drag (else the press's display's are kept).
    void setMovesBetweenDisplays(bool moves) { movesBetweenDisplays_ = moves; }
    // Where the window's frame comes to rest on a spot; none: moved by as
    // much as its content is from the spot's frame.
    void setSettlingOrigin(SettlingOrigin origin) { settlingOrigin_ = std::move(origin); }
    void setOnSettle(OnSettle onSettle) { onSettle_ = std::move(onSettle); }

    bool isDragging() const { return drag_.has_value(); }
    bool isSettling() const { return spring_ != nullptr; }

    void began(const QPointF& point) {
        if (!window_) return;
        stopSettling();
        if (drag_ && drag_->isMoving) overlay_.hide();
        const QPoint origin = window_->framePosition();
        drag_.emplace(Drag{currentDisplay(point), point - QPointF(origin), point, false,
                           snap::Trail({point, clock_.monotonicNow()})});
        setDragCursor(true);
    }

    void moved(const QPointF& point) {
        if (!window_ || !drag_) return;
        const std::optional<QRectF> content = contentFrame_();
        if (!content) return;
        if (!drag_->isMoving) {
            const QPointF d = point - drag_->start;
            if (std::hypot(d.x(), d.y()) <= startThreshold) return;
            showSpots(drag_->display, content->size());
            drag_->isMoving = true;
        }
        if (movesBetweenDisplays_) {
            const DisplayInfo under = currentDisplay(point);
            if (under.name != drag_->display.name) {
                showSpots(under, content->size());
                drag_->display = under;
            }
        }
        window_->setFramePosition((point - drag_->grab).toPoint());
        drag_->trail.add({point, clock_.monotonicNow()});
        if (const std::optional<QRectF> moved = contentFrame_()) {
            overlay_.model().setNearest(nearestIndex(*moved, drag_->display));
        }
    }

    void ended(const QPointF& point) {
        if (drag_ && drag_->isMoving) moved(point);
        setDragCursor(false);
        if (!window_ || !drag_) return;
        const Drag drag = std::move(*drag_);
        drag_.reset();
        if (!drag.isMoving) return;
        const std::optional<QRectF> content = contentFrame_();
        if (!content) {
            overlay_.hide();
            return;
        }
        const QPointF velocity = drag.trail.velocityTo(point, clock_.monotonicNow());
        const QRectF projected = content->translated(snap::projection(velocity));
        const std::optional<Spot> chosen = nearestSpot(projected, drag.display);
        if (!chosen) {
            overlay_.hide();
            return;
        }
        const QList<SnapSpot<Spot>> list = spots_(drag.display, content->size());
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const SnapSpot<Spot>& s) { return s.spot == *chosen; });
        if (it == list.end()) {
            overlay_.hide();
            return;
        }
        overlay_.model().setNearest(int(it - list.begin()));
        overlay_.hide();
        const QPointF origin = settlingOrigin_
                                   ? settlingOrigin_(*chosen, drag.display)
                                   : QPointF(window_->framePosition()) + it->frame.topLeft() - content->topLeft();
        if (MotionSingleton::instance()->reducedMotion()) {
            window_->setFramePosition(origin.toPoint());
            if (onSettle_) onSettle_(*chosen, drag.display);
            return;
        }
        const std::weak_ptr<int> alive = alive_;
        const Spot spot = *chosen;
        const DisplayInfo display = drag.display;
        spring_ = WindowSpring::start(
            *window_, drag.display, origin, velocity, springResponse, springDampingFraction,
            [this, alive, spot, display] {
                if (alive.expired()) return;
                spring_.reset();
                if (onSettle_) onSettle_(spot, display);
            },
            scheduler_, clock_);
    }

    // The spot whose frame's centre is nearest `rect`'s on `display`.
    std::optional<Spot> nearestSpot(const QRectF& rect, const DisplayInfo& display) const {
        const QList<SnapSpot<Spot>> list = spots_(display, rect.size());
        const std::optional<int> i = snap::nearestFrame(framesOf(list), rect);
        if (!i) return std::nullopt;
        return list[*i].spot;
    }

    // Its position in a second asking of the spots.
    std::optional<int> nearestIndex(const QRectF& rect, const DisplayInfo& display) const {
        const std::optional<Spot> spot = nearestSpot(rect, display);
        if (!spot) return std::nullopt;
        const QList<SnapSpot<Spot>> list = spots_(display, rect.size());
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const SnapSpot<Spot>& s) { return s.spot == *spot; });
        if (it == list.end()) return std::nullopt;
        return int(it - list.begin());
    }

private:
    struct Drag {
        DisplayInfo display;  // whose spots the gesture uses
        QPointF grab;         // the pointer's offset from the frame's origin at the press
        QPointF start;        // the press
        bool isMoving;
        snap::Trail trail;
    };

    static QList<QRectF> framesOf(const QList<SnapSpot<Spot>>& list) {
        QList<QRectF> frames;
        for (const SnapSpot<Spot>& s : list) frames.append(s.frame);
        return frames;
    }

    DisplayInfo currentDisplay(const QPointF& point) const {
        return snap::displayContaining(displays_.displays(), displays_.mainDisplay(), point).value_or(DisplayInfo{});
    }

    void showSpots(const DisplayInfo& display, QSizeF contentSize) {
        overlay_.show(framesOf(spots_(display, contentSize)), display, *window_);
    }

    void stopSettling() {
        if (!spring_) return;
        spring_->stop();
        spring_.reset();
    }

    void setDragCursor(bool dragging) {
        if (dragging == cursorHeld_) return;
        cursorHeld_ = dragging;
        if (dragging) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    QPointer<QWindow> window_;
    SnapOverlay& overlay_;
    Spots spots_;
    ContentFrame contentFrame_;
    DisplaySource& displays_;
    Scheduler& scheduler_;
    const Clock& clock_;
    bool movesBetweenDisplays_ = true;
    SettlingOrigin settlingOrigin_;
    OnSettle onSettle_ = [](const Spot&, const DisplayInfo&) {};
    std::optional<Drag> drag_;
    std::shared_ptr<WindowSpring> spring_;
    bool cursorHeld_ = false;
    // Gone with the drag, so that a spring's completion knows it is alone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillet
