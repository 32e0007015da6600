import QtQuick
import Quillet.Kit
import Quillet.Agenda

// One day: its number over the hover circle and up to three calendar dots.
// The whole cell takes the pointer.
Item {
    id: root

    required property int index
    required property string number
    required property var dots
    required property int circle
    required property int numberColor
    required property bool isNumberEmphasized
    required property real dotOpacity
    required property bool isToday
    required property bool isSelected
    required property int week
    required property int weekdayColumn
    required property string accessibleName
    required property string accessibleValue

    property Item view
    property MonthPage monthPage
    // Where the pointer last pressed the cell, which its menu opens at; the
    // middle when it never did.
    property point pressPoint: Qt.point(width / 2, height / 2)

    signal contextMenuRequested(int index)

    objectName: "day" + index
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: accessibleValue
    Accessible.selected: isSelected
    // The pages beside the displayed one are disabled; their days are left
    // out of the tree (ignoring the page alone keeps its children in it).
    Accessible.ignored: !enabled
    Accessible.onPressAction: if (enabled) monthPage.select(index)

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 2
        spacing: 2

        Item {
            width: 26
            height: 26

            // Hover, for days that are not selected (the selection circle is
            // the page's own).
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: root.view.fill(3)
                opacity: root.circle === DayLook.Hovered ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { PresetAnimation { motion: Motion.highlight; reducible: false } }
            }

            TabularText {
                objectName: "number"
                anchors.centerIn: parent
                text: root.number
                font.pixelSize: 12
                font.weight: root.isNumberEmphasized ? Font.DemiBold : Font.Normal
                color: {
                    switch (root.numberColor) {
                    case DayLook.White: return "white"
                    case DayLook.Red: return root.view.redColor
                    case DayLook.Tertiary: return root.view.tertiaryColor
                    default: return root.view.primaryColor
                    }
                }
            }
        }

        Row {
            objectName: "dots"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 4
            spacing: 2
            opacity: root.dotOpacity
            Repeater {
                model: root.dots
                Rectangle {
                    required property color modelData
                    width: 4
                    height: 4
                    radius: 2
                    color: modelData
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // The day's menu opens where the pointer pressed.
        onPressed: function(mouse) { root.pressPoint = Qt.point(mouse.x, mouse.y) }
        onEntered: root.monthPage.hover(root.index, true)
        onExited: root.monthPage.hover(root.index, false)
        onClicked: function(mouse) {
            if (mouse.button === Qt.RightButton) root.contextMenuRequested(root.index)
            else root.monthPage.select(root.index)
        }
        onPressAndHold: root.contextMenuRequested(root.index)
    }
}
