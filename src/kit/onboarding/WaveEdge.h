#pragma once

// The wave that cuts and lines the hero wallpaper: a cubic curve from the
// left edge at `start` × height to the right edge at `end` × height (0 is
// the top), its control points moved down by `bend` × height. The shape is
// the region above the curve, or with `crestOnly` the bare curve.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <utility>

namespace quillet {

struct WaveEdge {
    double start = 0;
    double end = 0;
    double bend = 0;
    bool crestOnly = false;

    bool operator==(const WaveEdge&) const = default;

    // The two control points in `rect`: (0.38 W, (start + bend) H) and
    // (0.5 W, min(1, end + bend) H); only the second is held at the bottom.
    std::pair<QPointF, QPointF> controlPoints(const QRectF& rect) const;
    QPainterPath path(const QRectF& rect) const;
};

}  // namespace quillet
