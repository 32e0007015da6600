#include "kit/MenuPlacement.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillet::MenuPlacement {

namespace {

// Where a span of `length` that wants to start at `preferred` (or end at
// `flipped`, past an edge) goes in [low, high].
double place(double preferred, double flipped, double length, double low, double high) {
    double start = preferred;
    if (start + length > high && flipped - length >= low) start = flipped - length;
    return std::clamp(start, low, std::max(low, high - length));
}

}  // namespace

QRectF safeArea(const QSizeF& window, double cornerRadius, double gap) {
    const double inset = std::max(0.0, cornerRadius) * (1 - 1 / std::sqrt(2.0)) + gap;
    const QRectF area(inset, inset, window.width() - 2 * inset, window.height() - 2 * inset);
    return area.isValid() ? area : QRectF(QPointF(0, 0), window);
}

double width(double natural, const QRectF& area) {
    return std::min(std::max(natural, kMinimumWidth), area.width());
}

QRectF menu(const QPointF& point, const QSizeF& size, const QRectF& area, double reserve) {
    const double w = std::min(size.width(), area.width());
    const double h = std::min(size.height(), area.height());
    double x = place(point.x(), point.x(), w, area.left(), area.right());
    const double y = place(point.y(), point.y(), h, area.top(), area.bottom());
    if (reserve > 0 && area.right() - (x + w) < reserve && x - area.left() < reserve) {
        // The nearer of the two places that leave the room on one side.
        const double roomOnTheRight = area.right() - reserve - w;
        const double roomOnTheLeft = area.left() + reserve;
        const double maximum = area.right() - w;
        std::optional<double> best;
        for (const double candidate : {roomOnTheRight, roomOnTheLeft}) {
            if (candidate < area.left() || candidate > maximum) continue;
            if (!best || std::abs(candidate - x) < std::abs(*best - x)) best = candidate;
        }
        // Too narrow for both: the menu at one edge leaves the most room.
        x = best.value_or(x + w / 2 < area.center().x() ? area.left() : maximum);
    }
    return {x, y, w, h};
}

QRectF submenu(const QRectF& parent, double itemTop, const QSizeF& size, double topPadding, double overlap,
               const QRectF& area) {
    double w = std::min(size.width(), area.width());
    const double h = std::min(size.height(), area.height());
    const double rightStart = parent.right() - overlap;
    const double leftEnd = parent.left() + overlap;
    const double roomRight = area.right() - rightStart;
    const double roomLeft = leftEnd - area.left();
    double x;
    if (roomRight >= w) {
        x = rightStart;
    } else if (roomLeft >= w) {
        x = leftEnd - w;
    } else if (std::max(roomRight, roomLeft) >= std::min(w, kMinimumWidth)) {
        w = std::max(roomRight, roomLeft);
        x = roomRight >= roomLeft ? rightStart : leftEnd - w;
    } else {
        x = std::clamp(roomRight >= roomLeft ? rightStart : leftEnd - w, area.left(), area.right() - w);
    }
    const double y = std::clamp(itemTop - topPadding, area.top(), std::max(area.top(), area.bottom() - h));
    return {x, y, w, h};
}

QRectF toolTip(const QRectF& target, const QSizeF& size, double gap, const QRectF& area) {
    const double w = std::min(size.width(), area.width());
    const double h = std::min(size.height(), area.height());
    const double x = std::clamp(target.center().x() - w / 2, area.left(), std::max(area.left(), area.right() - w));
    // Above the target; below it where the top is in the way and there is
    // room; else as near as the area allows.
    double y = target.top() - gap - h;
    if (y < area.top() && target.bottom() + gap + h <= area.bottom()) y = target.bottom() + gap;
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - h));
    return {x, y, w, h};
}

}  // namespace quillet::MenuPlacement
