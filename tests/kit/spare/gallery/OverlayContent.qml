import QtQuick
import QtQuick.Controls
import Quillet.Kit.Spare

// The overlay panel's content in the gallery: a card whose two chips are
// its hit regions (with pointer input, clicks elsewhere on the card go
// through to what lies below), and a field that takes typing with keyboard
// input.
Item {
    id: root

    required property var gallery
    required property int input

    readonly property real inset: OverlayPanel.environment ? OverlayPanel.environment.topInset : 0

    Rectangle {
        id: card
        objectName: "overlayCard"
        x: 8
        y: 8 + root.inset
        width: root.width - 16
        height: Math.min(root.height - 16 - root.inset, body.implicitHeight + 30)
        radius: 14
        color: "#f4f5f8"
        border.color: "#c9ccd6"

        Column {
            id: body
            x: 16
            y: 14
            width: card.width - 32
            spacing: 10

            Text {
                text: "Overlay panel"
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "#1d1f24"
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#5a5e69"
                text: root.input === 0 ? "Input: none. Every click goes through to the window below."
                    : root.input === 1 ? "Input: pointer. Only the two chips take clicks; the rest of the card lets them through."
                    : "Input: keyboard. The panel takes the focus; Escape fades it out."
            }
            Row {
                spacing: 12
                Repeater {
                    model: ["Region A", "Region B"]
                    Rectangle {
                        required property string modelData
                        objectName: modelData
                        width: 120
                        height: 40
                        radius: 10
                        color: chip.pressed ? "#2f6fe0" : chip.containsMouse ? "#4a86ef" : "#5b93f2"
                        OverlayHitRegion.padding: 0
                        Text {
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        MouseArea {
                            id: chip
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.gallery.regionClicked(modelData)
                        }
                    }
                }
            }
            TextField {
                visible: root.input === 2
                width: parent.width
                placeholderText: "Type here; Ctrl+A selects all"
                focus: root.input === 2
            }
        }
    }
}
