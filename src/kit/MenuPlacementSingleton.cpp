/*
 * Hands calls from QML on to the placement functions and keeps no state. The rectangle from
 * areaOf() is what the other methods take as their area, so one result serves them until the
 * window's size or corner radius changes.
 */
#include "kit/MenuPlacementSingleton.h"

#include "kit/MenuPlacement.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quillet {

QRectF MenuPlacementSingleton::areaOf(QQuickItem* item) const {
    QQuickWindow* window = item ? item->window() : nullptr;
    // With a null area, menuWidth() gives 0 for any natural width.
    if (!window) return {};
    // A missing property reads as 0, so a 400 by 300 window gives 396 by 296 at (2, 2).
    return MenuPlacement::safeArea(window->size(), window->property("cornerRadius").toDouble());
}

double MenuPlacementSingleton::menuWidth(double natural, const QRectF& area) const {
    return MenuPlacement::width(natural, area);
}

QRectF MenuPlacementSingleton::menuRect(const QPointF& point, const QSizeF& size, const QRectF& area,
                                        double reserve) const {
    return MenuPlacement::menu(point, size, area, reserve);
}

QRectF MenuPlacementSingleton::submenuRect(const QRectF& parent, double itemTop, const QSizeF& size,
                                           double topPadding, double overlap, const QRectF& area) const {
    return MenuPlacement::submenu(parent, itemTop, size, topPadding, overlap, area);
}

QRectF MenuPlacementSingleton::toolTipRect(const QRectF& target, const QSizeF& size, double gap,
                                           const QRectF& area) const {
    return MenuPlacement::toolTip(target, size, gap, area);
}

}  // namespace quillet
