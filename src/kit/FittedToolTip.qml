import QtQuick
import QtQuick.Controls
import Quillet.Kit

// A tooltip that fits inside its window's rounded outline (see
// MenuPlacement), as the menus do: centred above the item it belongs to (its
// parent), below it where the window's top is in the way, and pushed
// sideways rather than cut at a side.
//
//   FittedToolTip { parent: button; visible: button.hovered; text: "Next Month" }
ToolTip {
    id: tip

    // The room between the tooltip and its item.
    property real gap: 3

    function place() {
        const host = parent
        const area = MenuPlacement.areaOf(host)
        if (!host || area.width <= 0)
            return
        const origin = host.mapToItem(null, 0, 0)
        const frame = MenuPlacement.toolTipRect(Qt.rect(origin.x, origin.y, host.width, host.height),
                                                Qt.size(implicitWidth, implicitHeight), gap, area)
        const local = host.mapFromItem(null, frame.x, frame.y)
        x = local.x
        y = local.y
        // Narrowed to the area, the text wraps and the tooltip grows taller.
        width = frame.width
        height = frame.height
    }

    onAboutToShow: place()
    onImplicitWidthChanged: if (visible) place()
    onImplicitHeightChanged: if (visible) place()
}
