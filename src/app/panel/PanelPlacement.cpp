/*
 * Works out the panel's frame from an anchor, a screen and the stored size. The anchor's centre
 * picks the screen and the direction of opening; the frame is then measured from the anchor's near
 * side towards the far edge of the available area.
 */
#include "app/panel/PanelPlacement.h"

#include <algorithm>

namespace quillet {

PanelAnchor fallbackPanelAnchor(const ScreenArea& screen) {
    // A QRectF's right edge is left plus width, whereas QRect::right() is one less.
    const QRectF available(screen.available);
    return PanelAnchor::at(QPointF(available.right(), available.top()));
}

ScreenArea screenForAnchor(const PanelAnchor& anchor, const QList<ScreenArea>& screens) {
    const QPointF centre = anchor.item.center();
    for (const ScreenArea& screen : screens) {
        // Tested against the whole geometry, since an item inside a desktop panel lies outside the
        // available part.
        if (QRectF(screen.geometry).contains(centre)) return screen;
    }
    return screens.isEmpty() ? ScreenArea{} : screens.first();
}

bool opensUpwards(const PanelAnchor& anchor, const ScreenArea& screen) {
    // Without this, the zero-size screen given when there are no screens would count an anchor
    // below y 0 as in its lower half.
    if (screen.geometry.isEmpty()) return false;
    return anchor.item.center().y() > QRectF(screen.geometry).center().y();
}

PanelPlacement placePanel(const PanelAnchor& anchor, const ScreenArea& screen, const QSizeF& size) {
    const QRectF available(screen.available);
    const qreal width = size.width();
    const qreal storedHeight = size.height();
    // The width is never reduced: on a screen narrower than it and both
    // margins, the right margin wins.
    const qreal x = std::min(std::max(anchor.item.center().x() - width / 2, available.left() + kPanelScreenMargin),
                             available.right() - width - kPanelScreenMargin);

    PanelPlacement placement;
    placement.opensUpwards = opensUpwards(anchor, screen);
    if (!placement.opensUpwards) {
        const qreal top = std::max(anchor.item.bottom(), available.top()) + kPanelAnchorGap;
        const qreal room = available.bottom() - top - kPanelScreenMargin;
        // With `top` at 38 and the available area ending at 1080, the room is 1034 and a stored
        // 700 fits; ending at 500, the room is 454 and the minimum of 520 runs past the edge.
        const qreal height = std::max(kPanelMinimumPlacedHeight, std::min(storedHeight, room));
        placement.frame = QRectF(x, top, width, height);
    } else {
        const qreal bottom = std::min(anchor.item.top(), available.bottom()) - kPanelAnchorGap;
        const qreal room = bottom - available.top() - kPanelScreenMargin;
        const qreal height = std::max(kPanelMinimumPlacedHeight, std::min(storedHeight, room));
        placement.frame = QRectF(x, bottom - height, width, height);
    }
    return placement;
}

}  // namespace quillet
