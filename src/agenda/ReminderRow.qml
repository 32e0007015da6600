import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// A reminder: its time (red once overdue) when it has one, the completion
// circle in the list's colour, the title and the second line (the list, or
// "Due …" in red for an overdue reminder from an earlier day). A completed
// reminder lingers with a filled circle and a secondary title before it
// leaves; the change between the two looks is animated.
RowContainer {
    id: root

    required property Item row

    readonly property bool showsTime: row.timeText.length > 0
    readonly property bool isCompleted: row.isCompleted
    readonly property color titleColor: isCompleted ? view.secondaryText : view.primaryText

    rowID: row.rowID
    day: row.day
    accessibleName: row.accessibleName
    accessibleDescription: row.statusText.length > 0 ? row.statusText + ", " + row.accessibilityHint
                                                     : row.accessibilityHint

    Item {
        objectName: "reminderContent"
        width: parent.width
        implicitHeight: Math.max(circle.height, texts.implicitHeight) + 10

        TabularText {
            id: time
            objectName: "reminderTime"
            y: 5
            width: root.view.timeColumnWidth
            visible: root.showsTime
            horizontalAlignment: Text.AlignRight
            text: root.row.timeText
            minimumScale: 0.8
            font.pixelSize: 12
            font.weight: Font.Medium
            color: root.row.isOverdue ? root.view.red : root.view.primaryText
            Behavior on color { PresetAnimation { motion: Motion.quick } }
        }

        T.Button {
            id: circle
            objectName: "completionButton"
            x: root.showsTime ? time.width + 5 : 4
            y: 5
            width: 14
            height: 16
            hoverEnabled: true
            // A click leaves the keyboard with the quick-entry field.
            focusPolicy: Qt.TabFocus
            Accessible.ignored: true
            // The hit area reaches 4 points past the frame on every side.
            containmentMask: Item {
                x: -4
                y: -4
                width: circle.width + 8
                height: circle.height + 8
            }
            onClicked: if (root.actions) root.actions.toggleCompletion(root.rowID)

            contentItem: Item {
                // "circle" and "largecircle.fill.circle": a ring, and the
                // ring around a filled disc; one replaces the other.
                Rectangle {
                    anchors.centerIn: parent
                    width: 13
                    height: 13
                    radius: width / 2
                    color: "transparent"
                    border.width: 1.2
                    border.color: root.row.itemColor
                }
                Rectangle {
                    objectName: "completionDisc"
                    anchors.centerIn: parent
                    width: 8.5
                    height: 8.5
                    radius: width / 2
                    color: root.row.itemColor
                    opacity: root.isCompleted ? 1 : 0
                    scale: root.isCompleted ? 1 : 0.4
                    Behavior on opacity { PresetAnimation { motion: Motion.quick } }
                    Behavior on scale { PresetAnimation { motion: Motion.quick } }
                }
            }
            background: null

            ToolTipText { target: circle; text: root.row.completionHelpText }
        }

        Column {
            id: texts
            x: circle.x + circle.width + (root.showsTime ? 5 : 8)
            y: 5
            width: parent.width - x
            spacing: 2
            Text {
                objectName: "reminderTitle"
                width: parent.width
                text: root.row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: root.titleColor
                Behavior on color { PresetAnimation { motion: Motion.quick } }
            }
            Text {
                objectName: "reminderSubtitle"
                width: parent.width
                text: root.row.subtitle
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 11
                color: root.row.subtitleIsAccented ? root.view.red : root.view.secondaryText
                Behavior on color { PresetAnimation { motion: Motion.quick } }
            }
        }
    }
}
