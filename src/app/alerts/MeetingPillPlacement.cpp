/*
 * Computes the alert window's position from the tray anchor, the screen and the window size,
 * without touching any window.
 */
#include "app/alerts/MeetingPillPlacement.h"

#include <algorithm>

namespace quillet {

MeetingPillPlacement placeMeetingPill(const PanelAnchor& anchor, const ScreenArea& screen, const QSizeF& windowSize) {
    // QRectF::right() is left + width, unlike QRect's, so the sums below need no correction.
    const QRectF available(screen.available);
    const qreal width = windowSize.width();
    const qreal height = windowSize.height();

    MeetingPillPlacement placement;
    // With a free area from 0 to 1920, an item centred at 1900 and a width of 480, x starts at
    // 1660; 2140 passes 1912, so x becomes 1432, aligned right.
    qreal x = anchor.item.center().x() - width / 2;
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (x + width > available.right() - kPanelScreenMargin) {
        x = available.right() - kPanelScreenMargin - width;
        horizontal = Qt::AlignRight;
    } else if (available.left() + kPanelScreenMargin > x) {
        x = available.left() + kPanelScreenMargin;
        horizontal = Qt::AlignLeft;
    }

    if (opensUpwards(anchor, screen)) {
        const qreal bottom = std::min(anchor.item.top(), available.bottom()) - kPanelAnchorGap;
        placement.topLeft = QPointF(x, bottom - height);
        placement.pillAlignment = Qt::AlignBottom | horizontal;
    } else {
        const qreal top = std::max(anchor.item.bottom(), available.top()) + kPanelAnchorGap;
        placement.topLeft = QPointF(x, top);
        placement.pillAlignment = Qt::AlignTop | horizontal;
    }
    return placement;
}

}  // namespace quillet
