import QtQuick
import Qt5Compat.GraphicalEffects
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
                border.width: root.composited ? 1 : 2
                border.color: root.composited ? Qt.rgba(1, 1, 1, 0.5) : "white"
                opacity: target.isNearest ? 1 : 0
                Behavior on opacity { PresetAnimation { motion: Motion.quick; reducible: false } }
            }

            Rectangle {
                objectName: "snapDot"
                anchors.fill: parent
                radius: target.radius
                color: root.composited ? Qt.rgba(1, 1, 1, 0.9) : "white"
                opacity: target.isNearest ? 0 : 1
                Behavior on opacity { PresetAnimation { motion: Motion.quick; reducible: false } }
                layer.enabled: root.composited
                layer.effect: DropShadow {
                    color: Qt.rgba(0, 0, 0, 0.3)
                    radius: 2
                    samples: 5
                    verticalOffset: 1
                    transparentBorder: true
                }
            }
        }
    }
}
