/*
 * Builds the wave as a painter path scaled to a given rectangle, either closed along the top edge
 * or as an open curve.
 */
#include "kit/onboarding/WaveEdge.h"

#include <algorithm>

namespace quillet {

std::pair<QPointF, QPointF> WaveEdge::controlPoints(const QRectF& rect) const {
    const double w = rect.width();
    const double h = rect.height();
    return {QPointF(rect.left() + 0.38 * w, rect.top() + (start + bend) * h),
            QPointF(rect.left() + 0.5 * w, rect.top() + std::min(1.0, end + bend) * h)};
}

QPainterPath WaveEdge::path(const QRectF& rect) const {
    const double h = rect.height();
    QPainterPath path;
    if (crestOnly) {
        path.moveTo(rect.left(), rect.top() + start * h);
    } else {
        path.moveTo(rect.topLeft());
        path.lineTo(rect.left(), rect.top() + start * h);
    }
    const auto [first, second] = controlPoints(rect);
    path.cubicTo(first, second, QPointF(rect.right(), rect.top() + end * h));
    if (!crestOnly) {
        path.lineTo(rect.topRight());
        path.closeSubpath();
    }
    return path;
}

}  // namespace quillet
