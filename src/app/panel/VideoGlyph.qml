import QtQuick
import QtQuick.Shapes

// A video camera: a rounded body with the lens cone on its right, in one
// colour. Drawn at its item size; 3:2 looks right.
Item {
    id: root

    property color color: palette.windowText

    implicitWidth: 18
    implicitHeight: 12

    // The body takes the left 70 %, the cone the rest, a little apart.
    readonly property real bodyWidth: width * 0.7
    readonly property real gap: Math.max(1, width * 0.04)

    Rectangle {
        width: root.bodyWidth
        height: root.height
        radius: Math.min(height * 0.28, 3)
        color: root.color
        antialiasing: true
    }

    Shape {
        x: root.bodyWidth + root.gap
        width: root.width - x
        height: root.height
        ShapePath {
            fillColor: root.color
            strokeColor: "transparent"
            startX: 0; startY: root.height * 0.34
            PathLine { x: root.width - root.bodyWidth - root.gap; y: root.height * 0.08 }
            PathLine { x: root.width - root.bodyWidth - root.gap; y: root.height * 0.92 }
            PathLine { x: 0; y: root.height * 0.66 }
            PathLine { x: 0; y: root.height * 0.34 }
        }
    }
}
