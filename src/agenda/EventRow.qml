import QtQuick
import Quillet.Kit

// A timed event: the start and end times, the calendar's colour bar, the
// title (struck through when cancelled or declined) and the second line (a
// countdown, in the event's colour while it runs), and the join button. The
// content is dimmed to half once the event has ended; the row's background
// is not.
RowContainer {
    id: root

    // The delegate with the row's values (AgendaListModel roles).
    required property Item row

    rowID: row.rowID
    day: row.day
    accessibleName: row.accessibleName
    accessibleDescription: row.statusText

    Item {
        objectName: "eventContent"
        width: parent.width
        implicitHeight: Math.max(times.implicitHeight, texts.implicitHeight, join.visible ? join.implicitHeight : 0) + 10
        opacity: root.row.contentOpacity

        // The column is as wide as the locale's widest time needs, so every
        // time is drawn at its own size; their digits are of one width.
        Column {
            id: times
            y: 5
            width: root.view.timeColumnWidth
            spacing: 1
            TabularText {
                objectName: "eventStart"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: root.row.timeText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: root.view.primaryText
            }
            TabularText {
                objectName: "eventEnd"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: root.row.endTimeText
                font.pixelSize: 11
                color: root.view.secondaryText
            }
        }

        // The colour bar: a capsule 3 wide, centred in 14.
        Rectangle {
            objectName: "eventColorBar"
            x: times.width + 5 + (14 - 3) / 2
            y: 5 + 1
            width: 3
            height: parent.height - 10 - 2
            radius: 1.5
            color: root.row.itemColor
        }

        Column {
            id: texts
            x: times.width + 5 + 14 + 5
            y: 5
            width: parent.width - x - (join.visible ? join.width + 5 : 0)
            spacing: 2
            Text {
                objectName: "eventTitle"
                width: parent.width
                text: root.row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                font.strikeout: root.row.isStruckThrough
                color: root.view.primaryText
            }
            Text {
                objectName: "eventSubtitle"
                width: parent.width
                visible: text.length > 0
                text: root.row.subtitle
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 11
                color: root.row.subtitleIsAccented ? root.row.itemColor : root.view.secondaryText
            }
        }

        JoinButton {
            id: join
            objectName: "joinButton"
            anchors.right: parent.right
            y: 5
            visible: root.row.showsJoinButton
            prominent: root.row.isJoinProminent
            tint: root.row.itemColor
            help: root.row.joinHelpText
            title: root.view.joinTitle
            onClicked: if (root.actions) root.actions.join(root.rowID)
        }

        // Assistive technologies keep "Join" for as long as the event has a
        // meeting link, also once it has ended and the button above is gone:
        // an element where the button was, drawing nothing.
        Item {
            objectName: "joinAction"
            anchors.right: parent.right
            y: 5
            width: 30
            height: 20
            readonly property bool offered: root.row.hasJoinAction && !root.row.showsJoinButton
            visible: offered
            Accessible.ignored: !offered
            Accessible.role: Accessible.Button
            Accessible.name: root.view.joinTitle
            Accessible.onPressAction: if (root.actions) root.actions.join(root.rowID)
        }
    }
}
