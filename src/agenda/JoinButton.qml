import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Quillet.Kit

// The small join button at the end of an event row: a filled capsule titled
// "Join" in the event's colour from ten minutes before the start and while
// the meeting runs, else a quiet capsule with a video camera. Its help text
// and accessibility label name the service ("Join Zoom").
T.Button {
    id: control

    property bool prominent: false
    property color tint: palette.highlight
    property string help
    property string title: "Join"
    readonly property bool dark: palette.window.hslLightness < 0.5

    hoverEnabled: true
    // A click leaves the keyboard with the quick-entry field; Tab still reaches it.
    focusPolicy: Qt.TabFocus
    implicitWidth: prominent ? label.implicitWidth + 16 : 30
    implicitHeight: 20
    padding: 0
    text: prominent ? title : ""
    Accessible.name: help
    Accessible.onPressAction: AccessiblePress.click(control)

    background: Rectangle {
        radius: height / 2
        color: control.prominent
            ? Qt.darker(control.tint, control.pressed ? 1.2 : (control.hovered ? 1.08 : 1))
            : Qt.rgba(0.47, 0.47, 0.5, (control.dark ? 0.3 : 0.14) + (control.pressed ? 0.16 : (control.hovered ? 0.08 : 0)))
        border.width: control.prominent ? 0 : 0.5
        border.color: Qt.rgba(1, 1, 1, control.dark ? 0.12 : 0.5)
    }

    contentItem: Item {
        Text {
            id: label
            objectName: "joinTitle"
            anchors.centerIn: parent
            visible: control.prominent
            text: control.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: "white"
        }
        // The video camera: a rounded body and the lens cone.
        Item {
            id: camera
            objectName: "joinVideoSymbol"
            anchors.centerIn: parent
            visible: !control.prominent
            width: 13
            height: 8
            readonly property color ink: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                 palette.windowText.b, 0.7)
            Rectangle {
                width: 8.5
                height: parent.height
                radius: 2
                color: camera.ink
            }
            Shape {
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    fillColor: camera.ink
                    strokeColor: "transparent"
                    startX: 9.5; startY: 3
                    PathLine { x: 13; y: 0.5 }
                    PathLine { x: 13; y: 7.5 }
                    PathLine { x: 9.5; y: 5 }
                    PathLine { x: 9.5; y: 3 }
                }
            }
        }
    }

    FocusRing { shapeRadius: control.height / 2 }
    ToolTipText { target: control; text: control.help }
}
