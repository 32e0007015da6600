import QtQuick

// The header of a day section: the day's name ("Today", "Tomorrow", a
// weekday), red for today, and its date beside it on the same baseline.
Item {
    id: root

    required property Item row
    property Item view

    implicitHeight: 14 + title.implicitHeight + 4
    Accessible.role: Accessible.Heading
    Accessible.name: row.accessibleName

    Row {
        x: 10
        y: 14
        spacing: 6
        Text {
            id: title
            objectName: "dayTitle"
            text: root.row.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.row.isToday ? root.view.red : root.view.primaryText
        }
        Text {
            objectName: "daySubtitle"
            anchors.baseline: title.baseline
            text: root.row.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: root.view.secondaryText
        }
    }
}
