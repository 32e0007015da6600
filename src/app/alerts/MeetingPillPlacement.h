#pragma once

// Where the meeting alert's window goes: centred under the tray item, its
// top 6 below the item (or below the top of the screen's free area when
// that is lower), and moved in to 8 from the free area's edge only on the
// side where it would leave it. On a bottom panel it hangs above the item
// instead, its bottom 6 above it.
//
// The window is larger than the pill and clear around it; the pill sits at
// the edge that faces the item and, when the window was moved in from a
// side, against that side, so that it stays next to the item.
//
// Coordinates are the desktop's: y grows downwards.

#include <QPointF>
#include <QSizeF>
#include <Qt>

#include "app/panel/PanelPlacement.h"

namespace quillet {

// The alert window's size; the pill draws only its own shape inside it.
inline constexpr QSizeF kMeetingAlertWindowSize{480, 90};

struct MeetingPillPlacement {
    QPointF topLeft;
    // Where the pill sits in the window: Qt::AlignTop or Qt::AlignBottom,
    // with Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight.
    Qt::Alignment pillAlignment = Qt::AlignTop | Qt::AlignHCenter;

    bool operator==(const MeetingPillPlacement&) const = default;
};

MeetingPillPlacement placeMeetingPill(const PanelAnchor& anchor, const ScreenArea& screen,
                                      const QSizeF& windowSize = kMeetingAlertWindowSize);

}  // namespace quillet
