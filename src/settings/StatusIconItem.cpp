/*
 * Setters store a changed value, announce it and ask for a repaint; paint then draws the icon
 * afresh from the current day and ink, centred in the item.
 */
#include "settings/StatusIconItem.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>

#include "app/tray/StatusIcon.h"
#include "kit/DevelopmentBuild.h"

namespace quillet {

StatusIconItem::StatusIconItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void StatusIconItem::setDay(int day) {
    if (day_ == day) return;
    day_ = day;
    emit dayChanged();
    update();
}

void StatusIconItem::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit darkChanged();
    update();
}

void StatusIconItem::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    const qreal side = std::min(width(), height());
    // Drawn in device pixels: a side of 18 at a ratio of 1.5 gives 27. An item without size gives
    // 0 and draws nothing.
    const int pixels = int(std::round(side * dpr));
    if (pixels <= 0) return;
    // No halo: the preview's background is known, unlike the tray's.
    const StatusIconSpec spec{day_, false, dark_, DevelopmentBuild::badge(), false};
    QImage image = statusIconImage(spec, pixels);
    // Makes the 27 pixels cover 18 units again; without it the image would be drawn too large.
    image.setDevicePixelRatio(dpr);
    painter->drawImage(QPointF((width() - side) / 2, (height() - side) / 2), image);
}

}  // namespace quillet
