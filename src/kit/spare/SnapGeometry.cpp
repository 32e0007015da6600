/*
 * Computes where a dragged window is heading and how its snap targets are drawn. Only Trail keeps
 * state, a short run of pointer samples that yields a velocity, which projection() turns into a
 * distance. For drawing, boundsOf() gives the group's extent, markerPoint() places a dot within
 * each frame by it, and targetShape() and targetShows() work from those dots.
 */
#include "kit/spare/SnapGeometry.h"

#include <algorithm>
#include <cmath>

#include "kit/Motion.h"

namespace quillet::snap {
namespace {

constexpr double kDecelerationRate = 0.998;
constexpr qreal kMinimumInset = 14;
constexpr qreal kDot = 10;
constexpr qreal kDotClearance = 12;
constexpr int kTrailLength = 5;

}  // namespace

std::optional<DisplayInfo> displayContaining(const QList<DisplayInfo>& displays, const std::optional<DisplayInfo>& main,
                                             const QPointF& point) {
    const auto it =
        std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& d) { return displayContains(d, point); });
    if (it != displays.end()) return *it;
    if (main) return main;
    if (!displays.isEmpty()) return displays.first();
    return std::nullopt;
}

std::optional<int> nearestFrame(const QList<QRectF>& frames, const QRectF& rect) {
    std::optional<int> best;
    double bestDistance = 0;
    const QPointF centre = rect.center();
    for (int i = 0; i < frames.size(); ++i) {
        const QPointF d = frames[i].center() - centre;
        const double distance = std::hypot(d.x(), d.y());
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QPointF projection(const QPointF& velocity) {
    return QPointF(Motion::project(velocity.x(), kDecelerationRate), Motion::project(velocity.y(), kDecelerationRate));
}

void Trail::add(const Sample& sample) {
    samples_.append(sample);
    // Dropping the oldest samples keeps the velocity to the latest stretch of the drag. The
    // constructor adds the first sample, so oldest() always has one to return.
    if (samples_.size() > kTrailLength) samples_.remove(0, samples_.size() - kTrailLength);
}

QPointF Trail::velocityTo(const QPointF& point, Clock::MonotonicPoint now) const {
    const double dt = std::chrono::duration<double>(now - oldest().time).count();
    // Guards the division against a zero or tiny interval. Otherwise 30 points in 0.05 s give 600
    // points per second.
    if (dt <= 0.001) return {};
    return (point - oldest().point) / dt;
}

// On a display whose left edge is at 1920, a frame at x = 2000 lands at 80 in the overlay.
QRectF toOverlay(const QRectF& frame, const QRectF& display) { return frame.translated(-display.topLeft()); }

QRectF fromOverlay(const QRectF& rect, const QRectF& display) { return rect.translated(display.topLeft()); }

QRectF boundsOf(const QList<QRectF>& frames) {
    QRectF bounds;
    for (const QRectF& f : frames) bounds = bounds.isNull() ? f : bounds.united(f);
    return bounds;
}

// In a group from 0 to 1000 with radius 10, the inset is 14: a frame from 0 to 500 gets its dot at
// x = 14, one from 500 to 1000 at 986, and one over the full width at 500. The vertical axis works
// alike.
QPointF markerPoint(const QRectF& f, const QRectF& b, qreal cornerRadius) {
    const qreal r = std::max(kMinimumInset, cornerRadius);
    const qreal rx = std::min(f.width() * 0.5, r);
    const qreal ry = std::min(f.height() * 0.5, r);
    qreal x;
    // Centres less than one unit apart count as aligned, so a small rounding difference does not
    // push the dot to a side.
    if (std::abs(f.center().x() - b.center().x()) < 1) {
        x = f.center().x();
    } else {
        x = b.center().x() > f.center().x() ? f.left() + rx : f.right() - rx;
    }
    qreal y;
    if (std::abs(f.center().y() - b.center().y()) < 1) {
        y = f.center().y();
    } else {
        y = b.center().y() > f.center().y() ? f.top() + ry : f.bottom() - ry;
    }
    return QPointF(x, y);
}

TargetShape targetShape(const QRectF& frame, const QPointF& marker, qreal cornerRadius, bool isNearest) {
    if (isNearest) return {frame, cornerRadius};
    return {QRectF(marker.x() - kDot / 2, marker.y() - kDot / 2, kDot, kDot), kDot / 2};
}

bool targetShows(int index, const QList<QRectF>& frames, const QList<QPointF>& markers, std::optional<int> nearest) {
    // An index outside the list counts as no highlight, and then every target shows.
    const bool highlighted = nearest && *nearest >= 0 && *nearest < frames.size();
    if (!highlighted || index == *nearest) return true;
    // If the nearest frame ends at x = 500, the cleared area reaches 512: at the same height a dot
    // at 510 hides and one at 514 stays.
    const QRectF around = frames[*nearest].adjusted(-kDotClearance, -kDotClearance, kDotClearance, kDotClearance);
    return !around.contains(markers[index]);
}

}  // namespace quillet::snap
