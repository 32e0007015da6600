import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The day chip's month: its title with buttons to the previous and next
// month, the weekday row and six weeks of days, 196 points wide. A click on
// a day that can be picked, or Return on the keyboard's day, reports it;
// the arrows move the keyboard's day, Page Up and Page Down a month. What
// each cell shows is MiniMonthModel's.
FocusScope {
    id: root

    property var selection
    property var earliest
    property var now
    property QuickEntryColors colors

    readonly property alias month: month
    // The cells, read once per change for all 42 delegates.
    readonly property var cells: month.cells

    signal picked(var day)

    implicitWidth: 196
    implicitHeight: column.implicitHeight
    focus: true
    activeFocusOnTab: true

    function pickCursor() {
        const day = month.cursorPick()
        if (!isNaN(day.getTime())) root.picked(day)
    }

    Keys.onLeftPressed: month.moveCursor(-1)
    Keys.onRightPressed: month.moveCursor(1)
    Keys.onUpPressed: month.moveCursor(-7)
    Keys.onDownPressed: month.moveCursor(7)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_PageUp) {
            month.moveCursorByMonths(-1)
            event.accepted = true
        } else if (event.key === Qt.Key_PageDown) {
            month.moveCursorByMonths(1)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            root.pickCursor()
            event.accepted = true
        }
    }

    MiniMonthModel {
        id: month
        objectName: "miniMonthModel"
        selection: root.selection
        earliest: root.earliest !== undefined ? root.earliest : new Date(NaN)
        now: root.now
    }

    Column {
        id: column
        width: root.width
        spacing: 6

        RowLayout {
            width: parent.width
            Text {
                objectName: "monthTitle"
                text: month.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            Item { Layout.fillWidth: true }
            Repeater {
                model: [{ glyph: "chevron.left", step: -1, help: month.previousMonthHelpText },
                        { glyph: "chevron.right", step: 1, help: month.nextMonthHelpText }]
                HoverButtonStyle {
                    id: stepButton
                    required property var modelData
                    objectName: modelData.step < 0 ? "previousMonth" : "nextMonth"
                    focusPolicy: Qt.NoFocus
                    implicitWidth: 24
                    Accessible.name: modelData.help
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: modelData.help
                    onClicked: month.stepMonth(modelData.step)
                    contentItem: Item {
                        Glyph {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            weight: 0.17
                            name: stepButton.modelData.glyph
                            color: stepButton.foreground
                        }
                    }
                }
            }
        }

        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 7
            Repeater {
                model: month.weekdays
                Text {
                    required property string modelData
                    width: 28
                    height: 18
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: root.colors ? root.colors.secondary : "gray"
                }
            }

            Repeater {
                model: root.cells.length
                Item {
                    id: cell
                    required property int index
                    readonly property var state: root.cells[index] || ({})
                    readonly property bool enabledDay: state.enabled === true
                    objectName: "day-" + index
                    width: 28
                    height: 28

                    Accessible.role: Accessible.Button
                    Accessible.name: state.accessibleName || ""
                    Accessible.selected: state.selected === true
                    Accessible.selectable: true
                    Accessible.onPressAction: if (cell.enabledDay) root.picked(cell.state.date)

                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        visible: cell.state.selected === true || cell.state.hovered === true
                        color: cell.state.selected ? (cell.state.today ? (root.colors ? root.colors.red : "red")
                                                                      : (root.colors ? root.colors.accent : "blue"))
                                                   : (root.colors ? root.colors.fill(3) : "#ddd")
                    }
                    // The keyboard's day, while the month has the keyboard.
                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        visible: root.activeFocus && cell.state.cursor === true
                        color: "transparent"
                        border.width: 2
                        border.color: palette.highlight
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cell.state.number || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: cell.state.selected || cell.state.today ? Font.DemiBold : Font.Normal
                        color: cell.state.selected ? "white"
                             : cell.state.today ? (root.colors ? root.colors.red : "red")
                             : cell.state.inMonth && cell.enabledDay ? palette.windowText
                             : (root.colors ? root.colors.tertiary : "gray")
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: cell.enabledDay
                        onEntered: month.enter(cell.state.date)
                        onExited: month.leave(cell.state.date)
                        onClicked: root.picked(cell.state.date)
                    }
                }
            }
        }
    }
}
