import QtQuick
import QtQuick.Shapes
import Quillet.Kit

// A small chevron button of the month header; `help` is its tooltip and
// accessibility label.
HoverButtonStyle {
    id: control

    property string chevron: "left"  // or "right"
    property string help

    Accessible.name: help
    // A click leaves the keyboard with the quick-entry field; Tab still reaches it.
    focusPolicy: Qt.TabFocus
    leftPadding: 5
    rightPadding: 5

    contentItem: Item {
        implicitWidth: 14
        implicitHeight: 14
        Shape {
            anchors.centerIn: parent
            width: 6
            height: 10
            ShapePath {
                strokeColor: control.foreground
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: control.chevron === "left" ? 5.5 : 0.5
                startY: 0.5
                PathLine { x: control.chevron === "left" ? 0.5 : 5.5; y: 5 }
                PathLine { x: control.chevron === "left" ? 5.5 : 0.5; y: 9.5 }
            }
        }
    }

    ToolTipText { target: control; text: control.help }
}
