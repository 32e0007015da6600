import QtQuick

// An all-day event: the span label ("all-day", "day 2/3") and the title in a
// pill of the calendar's colour with a bar along its leading edge.
RowContainer {
    id: root

    required property Item row

    rowID: row.rowID
    day: row.day
    accessibleName: row.accessibleName

    Item {
        objectName: "allDayContent"
        width: parent.width
        implicitHeight: Math.max(pill.height, span.height) + 6

        // A label wider than the time column ("day 122/365") goes onto two
        // lines inside it rather than past the row's leading edge, where the
        // list cuts it.
        Text {
            id: span
            objectName: "allDaySpan"
            width: root.view.timeColumnWidth
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: root.row.timeText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: root.view.secondaryText
        }

        Item {
            id: pill
            objectName: "allDayPill"
            x: span.width + 10.5
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(pillTitle.implicitWidth + 14, parent.width - x)
            height: pillTitle.implicitHeight + 5

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: Qt.rgba(root.row.itemColor.r, root.row.itemColor.g, root.row.itemColor.b, 0.22)
            }
            // The bar follows the pill's rounded left edge; its right side is square.
            Item {
                width: 3
                height: parent.height
                clip: true
                Rectangle {
                    width: 3 + 5
                    height: parent.height
                    radius: 5
                    color: root.row.itemColor
                }
            }
            Text {
                id: pillTitle
                objectName: "allDayTitle"
                x: 7
                width: parent.width - 14
                anchors.verticalCenter: parent.verticalCenter
                text: root.row.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                font.strikeout: root.row.isStruckThrough
                color: root.view.primaryText
            }
        }
    }
}
