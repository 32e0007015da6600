#include "kit/MorphShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

namespace {

constexpr double kDegrees = std::numbers::pi / 180;
// Handle length of a cubic that draws a quarter circle of radius 1.
constexpr double kQuarterArcHandle = 0.5522847498307936;

// A corner of the outline, walked clockwise: the path arrives along `in`
// (unit direction of travel) and leaves along `out`.
struct Corner {
    QPointF point;
    QPointF in;
    QPointF out;
    double radius = 0;
    double budget = 0;  // how far along either side the corner may reach
};

// The corners of `rect` clockwise from the top left, with their budgets:
// half of each side they share with another rounded corner, the whole side
// when the corner at its other end is square.
std::array<Corner, 4> cornersOf(const QRectF& r, const CornerRadii& radii) {
    const double tl = std::max(0.0, radii.topLeft), tr = std::max(0.0, radii.topRight);
    const double br = std::max(0.0, radii.bottomRight), bl = std::max(0.0, radii.bottomLeft);
    const double w = r.width(), h = r.height();
    const auto share = [](double length, double other) { return other > 0 ? length / 2 : length; };
    return {{
        {r.topLeft(), {0, -1}, {1, 0}, tl, std::min(share(w, tr), share(h, bl))},
        {r.topRight(), {1, 0}, {0, 1}, tr, std::min(share(w, tl), share(h, br))},
        {r.bottomRight(), {0, 1}, {-1, 0}, br, std::min(share(w, bl), share(h, tr))},
        {r.bottomLeft(), {-1, 0}, {0, -1}, bl, std::min(share(w, br), share(h, tl))},
    }};
}

// How far before and after its point a corner's curve starts and ends.
struct CornerExtent {
    double radius = 0;
    double smoothing = 0;
    double reach = 0;  // p: distance from the corner point to where the curve leaves each side
};

CornerExtent extentOf(const Corner& corner, double smoothing) {
    CornerExtent e;
    e.radius = std::min(corner.radius, corner.budget);
    if (!(e.radius > 0)) return e;
    e.smoothing = std::clamp(std::min(smoothing, corner.budget / e.radius - 1), 0.0, 1.0);
    e.reach = (1 + e.smoothing) * e.radius;
    return e;
}

// Continues `path`, which stands where the corner's curve begins, around
// the corner. The curve is a cubic from the side into a circular arc of
// `radius` and a mirrored cubic out of it (the smoothed corner of design
// tools); with no smoothing it is the arc alone.
void addCorner(QPainterPath& path, const Corner& corner, const CornerExtent& e) {
    if (!(e.radius > 0)) {
        path.lineTo(corner.point);
        return;
    }
    const double arcMeasure = 90 * (1 - e.smoothing) * kDegrees;
    const double arcSection = std::sin(arcMeasure / 2) * e.radius * std::numbers::sqrt2;
    const double alpha = (std::numbers::pi / 2 - arcMeasure) / 2;
    const double p3ToP4 = e.radius * std::tan(alpha / 2);
    const double beta = 45 * e.smoothing * kDegrees;
    const double c = p3ToP4 * std::cos(beta);
    const double d = c * std::tan(beta);
    const double b = (e.reach - arcSection - c - d) / 3;
    const double a = 2 * b;

    // Local coordinates: x along the incoming side, from the curve's start
    // (x = 0, reach before the corner point) towards the point; y along the
    // outgoing side.
    const QPointF start = corner.point - corner.in * e.reach;
    const auto at = [&](double x, double y) { return start + corner.in * x + corner.out * y; };

    const QPointF arcStart = at(a + b + c, d);
    const QPointF arcEnd = at(a + b + c + arcSection, d + arcSection);
    if (a + b > 1e-12) path.cubicTo(at(a, 0), at(a + b, 0), arcStart);
    // The arc as one cubic between its end tangents, (c, d) and (d, c).
    const double handle = 4.0 / 3.0 * std::tan(arcMeasure / 4) * e.radius;
    const double tangentLength = std::hypot(c, d);
    const QPointF t0 = tangentLength > 0 ? (corner.in * c + corner.out * d) / tangentLength : corner.in;
    const QPointF t1 = tangentLength > 0 ? (corner.in * d + corner.out * c) / tangentLength : corner.out;
    path.cubicTo(arcStart + t0 * handle, arcEnd - t1 * handle, arcEnd);
    if (a + b > 1e-12) path.cubicTo(at(a + b + c + arcSection + d, d + arcSection + c),
                                    at(a + b + c + arcSection + d, d + arcSection + b + c), at(e.reach, e.reach));
}

// The concave quarter arc of a flare, from `from` to `to` (each at the
// flare radius from the end point, one along the edge, one along the side).
void addFlareArc(QPainterPath& path, const QPointF& from, const QPointF& fromTangent, const QPointF& to,
                 const QPointF& toTangent, double radius) {
    const double handle = kQuarterArcHandle * radius;
    path.cubicTo(from + fromTangent * handle, to - toTangent * handle, to);
}

bool sameDirection(const QPointF& a, const QPointF& b) { return QPointF::dotProduct(a, b) > 0.5; }

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii, double smoothing) {
    QPainterPath path;
    if (!rect.isValid()) return path;
    const std::array<Corner, 4> corners = cornersOf(rect, radii);
    std::array<CornerExtent, 4> extents;
    for (size_t i = 0; i < 4; ++i) extents[i] = extentOf(corners[i], smoothing);
    // Start where the top-left corner hands over to the top side.
    path.moveTo(corners[0].point + corners[0].out * extents[0].reach);
    for (size_t i : {1, 2, 3, 0}) {
        path.lineTo(corners[i].point - corners[i].in * extents[i].reach);
        addCorner(path, corners[i], extents[i]);
    }
    path.closeSubpath();
    return path;
}

CornerRadii MorphShape::cornerRadii(Edge joined, double radius) {
    switch (joined) {
    case Edge::None:
        return {radius, radius, radius, radius};
    case Edge::Top:
        return {0, 0, radius, radius};
    case Edge::Leading:
        return {0, radius, radius, 0};
    case Edge::Bottom:
        return {radius, radius, 0, 0};
    case Edge::Trailing:
        return {radius, 0, 0, radius};
    }
    return {radius, radius, radius, radius};
}

std::array<MorphShape::Flare, 2> MorphShape::flares(const QRectF& r, Edge joined) {
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    switch (joined) {
    case Edge::None:
    case Edge::Top:
        return {{{{minX, minY}, {-1, 0}, {0, 1}}, {{maxX, minY}, {1, 0}, {0, 1}}}};
    case Edge::Bottom:
        return {{{{minX, maxY}, {-1, 0}, {0, -1}}, {{maxX, maxY}, {1, 0}, {0, -1}}}};
    case Edge::Leading:
        return {{{{minX, minY}, {0, -1}, {1, 0}}, {{minX, maxY}, {0, 1}, {1, 0}}}};
    case Edge::Trailing:
        return {{{{maxX, minY}, {0, -1}, {-1, 0}}, {{maxX, maxY}, {0, 1}, {-1, 0}}}};
    }
    return {};
}

double MorphShape::flareRadius() const { return cornerRadius * 0.5; }

QPainterPath MorphShape::path(const QRectF& rect) const {
    QPainterPath result = continuousRoundedRect(rect, cornerRadii(joinedEdge, cornerRadius));
    const double f = flareRadius();
    if (joinedEdge == Edge::None || !(f > 0) || result.isEmpty()) return result;
    for (const Flare& flare : flares(rect, joinedEdge)) {
        const QPointF from = flare.point + flare.along * f;
        const QPointF to = flare.point + flare.into * f;
        result.moveTo(from);
        addFlareArc(result, from, -flare.along, to, flare.into, f);
        result.lineTo(flare.point);
        result.closeSubpath();
    }
    result.setFillRule(Qt::WindingFill);
    return result;
}

QPainterPath MorphShape::outline(const QRectF& rect) const {
    const double f = flareRadius();
    if (joinedEdge == Edge::None || !(f > 0) || !rect.isValid()) return path(rect);
    // The rounded rectangle's walk, with each square corner of the joined
    // edge replaced by its flare: the outline runs on along the edge past
    // the end and curves back into the side (or the other way round).
    const std::array<Corner, 4> corners = cornersOf(rect, cornerRadii(joinedEdge, cornerRadius));
    std::array<CornerExtent, 4> extents;
    for (size_t i = 0; i < 4; ++i) extents[i] = extentOf(corners[i], kContinuousCornerSmoothing);
    const std::array<Flare, 2> ends = flares(rect, joinedEdge);
    const auto flareAt = [&](const QPointF& point) -> const Flare* {
        for (const Flare& flare : ends) {
            if (flare.point == point) return &flare;
        }
        return nullptr;
    };

    QPainterPath result;
    bool started = false;
    const auto goTo = [&](const QPointF& point) {
        if (started) {
            result.lineTo(point);
        } else {
            result.moveTo(point);
            started = true;
        }
    };
    for (size_t i : {0, 1, 2, 3}) {
        const Corner& corner = corners[i];
        const Flare* flare = extents[i].radius > 0 ? nullptr : flareAt(corner.point);
        if (!flare) {
            goTo(corner.point - corner.in * extents[i].reach);
            addCorner(result, corner, extents[i]);
            continue;
        }
        const QPointF onEdge = flare->point + flare->along * f;
        const QPointF onSide = flare->point + flare->into * f;
        if (sameDirection(corner.in, flare->along)) {
            // Arriving along the joined edge: past its end, then into the side.
            goTo(onEdge);
            addFlareArc(result, onEdge, -flare->along, onSide, flare->into, f);
        } else {
            // Arriving up the side: out onto the edge beyond its end.
            goTo(onSide);
            addFlareArc(result, onSide, -flare->into, onEdge, flare->along, f);
        }
    }
    result.closeSubpath();
    return result;
}

}  // namespace quillet
