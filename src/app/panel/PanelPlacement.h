#pragma once

// Where the panel opens: under the tray item, centred on it where the screen
// allows, 6 below it and at least 8 from the available area's left, right
// and far edges, never narrower than its stored width and never shorter
// than 520. On a bottom panel (the tray item in the lower half of its
// screen) everything is mirrored: the panel opens upwards with its bottom 6
// above the item.
//
// Coordinates are the desktop's: y grows downwards.

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace quillet {

inline constexpr qreal kPanelAnchorGap = 6;
inline constexpr qreal kPanelScreenMargin = 8;
inline constexpr qreal kPanelMinimumPlacedHeight = 520;

// A screen's whole area and the part of it that panels and docks leave free.
struct ScreenArea {
    QRect geometry;
    QRect available;

    bool operator==(const ScreenArea&) const = default;
};

// What the panel hangs from: the point where the tray host says the item was
// clicked (an empty rectangle at it), or the item's rectangle.
struct PanelAnchor {
    QRectF item;

    static PanelAnchor at(const QPointF& point) { return PanelAnchor{QRectF(point, QSizeF(0, 0))}; }
    static PanelAnchor around(const QRectF& item) { return PanelAnchor{item}; }

    bool operator==(const PanelAnchor&) const = default;
};

// The anchor when the tray tells nothing: the top-right corner of the
// screen's available area.
PanelAnchor fallbackPanelAnchor(const ScreenArea& screen);

// The screen whose area holds the anchor's centre; else `screens`' first
// (the primary screen); else a screen of zero size at the origin.
ScreenArea screenForAnchor(const PanelAnchor& anchor, const QList<ScreenArea>& screens);

// The anchor lies in the lower half of `screen`: the panel opens upwards.
bool opensUpwards(const PanelAnchor& anchor, const ScreenArea& screen);

struct PanelPlacement {
    QRectF frame;
    bool opensUpwards = false;  // the resize handles and the slide are mirrored

    bool operator==(const PanelPlacement&) const = default;
};

// The frame for a panel of `size` (its stored size) hanging from `anchor`.
PanelPlacement placePanel(const PanelAnchor& anchor, const ScreenArea& screen, const QSizeF& size);

}  // namespace quillet
