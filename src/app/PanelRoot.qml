import QtQuick

// The panel's content until the agenda screens arrive: today's date and the
// next events as plain text.
Rectangle {
    id: root

    property string dateTitle: ""
    property var eventLines: []

    implicitWidth: 360
    implicitHeight: 640
    radius: 10
    color: system.window
    border.color: Qt.rgba(0, 0, 0, 0.15)
    border.width: 1

    SystemPalette { id: system }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Text {
            text: root.dateTitle
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: system.windowText
        }

        Text {
            visible: root.eventLines.length === 0
            text: "No events"
            textFormat: Text.PlainText
            color: system.placeholderText
        }

        Repeater {
            model: root.eventLines
            Text {
                required property string modelData
                width: parent.width
                text: modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: system.windowText
            }
        }
    }
}
