import QtQuick

// "No events", under the header of a day without anything in it.
Item {
    id: root

    required property Item row
    property Item view

    implicitHeight: text.implicitHeight + 12

    Text {
        id: text
        objectName: "noEventsText"
        x: 10
        y: 6
        text: root.row.title
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.view.tertiaryText
    }
}
