#pragma once

// The outline of a morphing surface: a rounded rectangle with continuous
// corners or, when the surface grows out of one edge of its container, a
// rounded rectangle whose two corners on that edge are square and which
// flares out at both ends of that edge with small concave fillets.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <array>

#include "kit/Edge.h"

namespace quillet {

// Radii of the four corners, clockwise from the top left.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    bool operator==(const CornerRadii&) const = default;
};

// How far a continuous corner blends into its straight sides: 0 is a
// circular quarter arc, larger values stretch the curvature out along the
// sides (a corner of radius r then starts (1 + smoothing)·r from its point).
inline constexpr double kContinuousCornerSmoothing = 0.6;

// A closed rectangle with the given corner radii, clockwise from the top
// edge. Each corner is a circular arc eased into its sides by cubic pieces
// whose curvature starts at 0, so the outline has no kink in curvature where
// a side meets a corner. A corner gives up its smoothing, and then its
// radius, when its sides are too short: each side is shared by its two
// corners (a square corner leaves the whole side to the other), so a
// capsule's ends are plain semicircles. Radii below 0 count as 0.
QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii,
                                   double smoothing = kContinuousCornerSmoothing);

struct MorphShape {
    // One fillet at an end of the joined edge: `point` is the end, `along`
    // the unit direction along the edge away from the rectangle, `into` the
    // unit direction perpendicular to the edge, into the rectangle's side.
    struct Flare {
        QPointF point;
        QPointF along;
        QPointF into;

        bool operator==(const Flare&) const = default;
    };

    double cornerRadius = 0;
    Edge joinedEdge = Edge::None;

    bool operator==(const MorphShape&) const = default;

    // The free corners get `radius`; the two corners on `joined` get 0.
    static CornerRadii cornerRadii(Edge joined, double radius);
    // The two ends of `joined` in `rect`, in the order the outline adds
    // them: top and bottom from the smaller x, leading and trailing from the
    // smaller y. Meaningless for `Edge::None`.
    static std::array<Flare, 2> flares(const QRectF& rect, Edge joined);

    // Half the corner radius; no flares when it is not above 0.
    double flareRadius() const;

    // The outline in `rect` (y down): the rounded rectangle and, with a
    // joined edge, one closed flare per end of that edge, filled together
    // with the non-zero winding rule. The flares lie outside `rect`: each
    // extends the joined edge by the flare radius past its end and meets the
    // side at the same distance from the edge.
    QPainterPath path(const QRectF& rect) const;

    // The same area as a single contour, for drawing a border.
    QPainterPath outline(const QRectF& rect) const;
};

}  // namespace quillet
