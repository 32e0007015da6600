import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Quillet.Kit

// The red header of the overdue reminders under today: their count and a
// chevron that points right while the group is folded in and down while it
// is open. A click anywhere in its rounded area folds the group in or out.
// It shares the rows' background and can carry the highlight, but has no
// menu and no drag.
T.Button {
    id: root

    required property Item row
    property Item view

    readonly property bool isHighlighted: view !== null && view.highlights(row.rowID, row.day)
    readonly property color ink: view ? view.red : "red"

    hoverEnabled: true
    // A click leaves the keyboard with the quick-entry field; Tab still reaches it.
    focusPolicy: Qt.TabFocus
    padding: 0
    topPadding: 4
    bottomPadding: 4
    leftPadding: 10
    rightPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    containmentMask: hitShape

    Accessible.name: row.title
    Accessible.description: row.statusText
    Accessible.onPressAction: AccessiblePress.click(root)

    onClicked: if (view && view.actions) view.actions.toggleOverdueReminders()

    FocusRing { shapeRadius: 8 }

    background: Item {
        RowBackground {
            objectName: "rowBackground"
            anchors.fill: parent
            isHighlighted: root.isHighlighted
            isHovered: root.hovered
            increasedContrast: root.view ? root.view.increasedContrast : false
            accent: root.view ? root.view.accent : palette.highlight
        }
        MorphShape {
            id: hitShape
            anchors.fill: parent
            cornerRadius: 8
            color: "transparent"
            visible: false
        }
    }

    contentItem: Row {
        spacing: 4
        Text {
            id: countText
            objectName: "overdueCount"
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: root.ink
        }
        // "chevron.right", turned a quarter clockwise while the group is open.
        Item {
            objectName: "overdueChevron"
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            rotation: root.row.chevronRotation
            Behavior on rotation { PresetAnimation { motion: Motion.standard } }
            Shape {
                anchors.centerIn: parent
                width: 5
                height: 8
                antialiasing: true
                ShapePath {
                    strokeColor: root.ink
                    strokeWidth: 1.6
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 0.8; startY: 0.8
                    PathLine { x: 4.2; y: 4 }
                    PathLine { x: 0.8; y: 7.2 }
                }
            }
        }
    }
}
