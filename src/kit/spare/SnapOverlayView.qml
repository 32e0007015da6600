import QtQuick
import Quillet.Kit

// What the snap overlay shows over a display while a window is dragged: the
// display dimmed a little, a dot for every target, and the target the
// window would land on as a glass shape of its size (white fill and
// border). A target that becomes the nearest grows from its dot into the
// shape, the one before shrinks back, in the kit's quick motion (also under
// reduced motion). Without a compositing manager nothing translucent can
// show: no dimming, opaque dots and an opaque outline.
Item {
    id: root

    required property var overlay
    readonly property bool composited: overlay.composited

    Rectangle {
        objectName: "snapDim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.15)
        visible: root.composited
    }

    Repeater {
        model: root.overlay
        delegate: Item {
            id: target
            objectName: "snapTarget"

            required property rect shapeRect
            required property real shapeRadius
            required property bool isNearest
            required property bool shows

            property real radius: shapeRadius
            x: shapeRect.x
            y: shapeRect.y
            width: shapeRect.width
            height: shapeRect.height
            opacity: shows ? 1 : 0

            Behavior on x { PresetAnimation { motion: Motion.quick; reducible: false } }
            Behavior on y { PresetAnimation { motion: Motion.quick; reducible: false } }
            Behavior on width { PresetAnimation { motion: Motion.quick; reducible: false } }
            Behavior on height { PresetAnimation { motion: Motion.quick; reducible: false } }
            Behavior on radius { PresetAnimation { motion: Motion.quick; reducible: false } }
            Behavior on opacity { PresetAnimation { motion: Motion.quick; reducible: false } }

            Rectangle {
                objectName: "snapRegion"
                anchors.fill: parent
                radius: target.radius
                color: root.composited ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                // Its outermost pixel fades and is cut away without a compositor.
                border.width: root.composited ? 1 : 4
                border.color: root.composited ? Qt.rgba(1, 1, 1, 0.5) : "white"
                opacity: target.isNearest ? 1 : 0
                Behavior on opacity { PresetAnimation { motion: Motion.quick; reducible: false } }
            }

            // The dot's soft shadow: black at 30 %, 2 points wide, 1 point
            // down (drawn in two steps; no effect layer, which not every
            // renderer has).
            Repeater {
                model: root.composited ? [{ grow: 1, alpha: 0.12 }, { grow: 0, alpha: 0.24 }] : []
                Rectangle {
                    required property var modelData
                    x: -modelData.grow
                    y: 1 - modelData.grow
                    width: target.width + 2 * modelData.grow
                    height: target.height + 2 * modelData.grow
                    radius: target.radius + modelData.grow
                    color: Qt.rgba(0, 0, 0, modelData.alpha)
                    opacity: dot.opacity
                }
            }

            Rectangle {
                id: dot
                objectName: "snapDot"
                anchors.fill: parent
                radius: target.radius
                color: root.composited ? Qt.rgba(1, 1, 1, 0.9) : "white"
                opacity: target.isNearest ? 0 : 1
                Behavior on opacity { PresetAnimation { motion: Motion.quick; reducible: false } }
            }
        }
    }
}
