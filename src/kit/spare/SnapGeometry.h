#pragma once

// The arithmetic of window snap-dragging (WindowSnapDrag) and of its overlay
// (SnapOverlay), apart so that it can be tested: which display a point is
// on, which spot a window is nearest, the release's velocity and where it
// carries the window, and where the overlay draws each target.
//
// Coordinates are the desktop's (y growing downwards); an overlay's are its
// display's, from the display's top left corner.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "kit/spare/DisplaySource.h"
#include "platform/app/Clock.h"

namespace quillet::snap {

// The display that holds `point`; else the main one; else the first.
std::optional<DisplayInfo> displayContaining(const QList<DisplayInfo>& displays, const std::optional<DisplayInfo>& main,
                                             const QPointF& point);

// The frame whose centre is nearest `rect`'s centre (the earlier one of
// equal distances); none for no frames.
std::optional<int> nearestFrame(const QList<QRectF>& frames, const QRectF& rect);

// How far a release carries a window moving at `velocity` (points per
// second): the kit's projection with a deceleration rate of 0.998, about
// half a second of the velocity.
QPointF projection(const QPointF& velocity);

// The recent pointer samples of a drag, oldest first: at most five once
// the drag moves.
class Trail {
public:
    struct Sample {
        QPointF point;
        Clock::MonotonicPoint time;
    };

    explicit Trail(const Sample& first) { samples_.append(first); }
    void add(const Sample& sample);
    const Sample& oldest() const { return samples_.first(); }
    qsizetype size() const { return samples_.size(); }

    // From the oldest sample to `point` at `now`, per second; zero when the
    // oldest sample is no more than a millisecond old.
    QPointF velocityTo(const QPointF& point, Clock::MonotonicPoint now) const;

private:
    QList<Sample> samples_;
};

// A frame in its display's overlay coordinates, and back.
QRectF toOverlay(const QRectF& frame, const QRectF& display);
QRectF fromOverlay(const QRectF& rect, const QRectF& display);

// The union of `frames` (a null rectangle for none).
QRectF boundsOf(const QList<QRectF>& frames);

// Where a target's dot sits: towards the target's outer side of the group
// `bounds`, inset by the corner radius (at least 14, at most half the
// target's size); in the middle on an axis where the target is centred.
QPointF markerPoint(const QRectF& frame, const QRectF& bounds, qreal cornerRadius);

// The shape a target draws: its frame with the corner radius while it is
// the nearest, else a 10 × 10 dot of radius 5 around its marker.
struct TargetShape {
    QRectF rect;
    qreal radius = 0;
    bool operator==(const TargetShape&) const = default;
};
TargetShape targetShape(const QRectF& frame, const QPointF& marker, qreal cornerRadius, bool isNearest);

// Whether target `index` shows: the nearest always; another not while its
// marker lies within 12 points of the nearest's frame.
bool targetShows(int index, const QList<QRectF>& frames, const QList<QPointF>& markers, std::optional<int> nearest);

}  // namespace quillet::snap
