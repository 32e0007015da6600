import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The editors' time control: a chip with the time of day that opens a
// popover with an editable time field and a list of quarter hours under
// it. Each edit in the field is reported at once (`edited`) and the
// popover stays; picking a row reports its instant (`picked`) and closes
// it. The owner writes its bound date. With `durationFrom` (the end-time
// variant) the list runs from that start with each row's duration, and the
// field takes no earlier time. The list opens centred on the row nearest
// the date; Up and Down move in it and Return picks.
//
//   TimeChip { date: editor.due; onPicked: (d) => editor.due = d; onEdited: (d) => editor.due = d }
ChipButtonStyle {
    id: chip

    property var date
    // The start of the end-time variant; undefined for the plain one.
    property var durationFrom
    property QuickEntryColors colors

    readonly property alias popover: popover
    readonly property bool isEndTime: durationFrom !== undefined && !isNaN(durationFrom.getTime())

    signal picked(var date)
    signal edited(var date)

    text: DateTimeChips.timeLabel(chip.date)
    isActive: popover.visible
    Accessible.role: Accessible.ButtonDropDown
    Accessible.name: text
    onClicked: if (!popover.visible) popover.open()

    Popup {
        id: popover
        objectName: "timePopover"
        x: Math.round((chip.width - width) / 2)
        y: chip.height + 6
        width: chip.isEndTime ? 170 : 120
        margins: 6
        // In the window's overlay: the chip's scheme, not the window's.
        palette: chip.palette
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: PopoverBackground {}

        contentItem: Loader {
            id: content
            active: popover.visible
            focus: true
            sourceComponent: FocusScope {
                id: body
                implicitHeight: column.implicitHeight
                focus: true

                readonly property alias list: list

                Column {
                    id: column
                    width: parent.width

                    Item {
                        width: parent.width
                        height: fieldView.implicitHeight + 16
                        TimeFieldView {
                            id: fieldView
                            objectName: "timeField"
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            colors: chip.colors
                            field: TimeField {
                                date: chip.date
                                lowerBound: chip.isEndTime ? chip.durationFrom : new Date(NaN)
                                onEdited: (date) => chip.edited(date)
                            }
                        }
                    }

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: chip.colors ? chip.colors.fill(2) : "#ddd"
                    }

                    ListView {
                        id: list
                        objectName: "timeList"
                        width: parent.width
                        height: 200
                        clip: true
                        focus: true
                        activeFocusOnTab: true
                        topMargin: 4
                        bottomMargin: 4
                        boundsBehavior: Flickable.StopAtBounds
                        currentIndex: rows.current
                        highlightFollowsCurrentItem: false
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

                        model: TimeListModel {
                            id: rows
                            date: chip.date
                            durationFrom: chip.isEndTime ? chip.durationFrom : new Date(NaN)
                        }

                        function pick(row) {
                            const slot = rows.slotAt(row)
                            if (isNaN(slot.getTime())) return
                            chip.picked(slot)
                            popover.close()
                        }

                        Keys.onUpPressed: {
                            rows.moveCurrent(-1)
                            list.positionViewAtIndex(rows.current, ListView.Contain)
                        }
                        Keys.onDownPressed: {
                            rows.moveCurrent(1)
                            list.positionViewAtIndex(rows.current, ListView.Contain)
                        }
                        Keys.onReturnPressed: list.pick(rows.current)
                        Keys.onEnterPressed: list.pick(rows.current)
                        Keys.onSpacePressed: list.pick(rows.current)

                        // Each opening shows the row nearest the date in the
                        // middle, without animating there.
                        Component.onCompleted: if (rows.scrollTarget >= 0)
                                                   list.positionViewAtIndex(rows.scrollTarget, ListView.Center)

                        delegate: Item {
                            id: row
                            required property int index
                            required property string label
                            required property string caption
                            required property bool checked
                            // The pointer's row is accent-coloured; the
                            // keyboard's, while the pointer is elsewhere,
                            // has a quiet fill.
                            readonly property bool lit: hover.containsMouse
                            readonly property bool keyboardRow: list.activeFocus && rows.current === index
                            objectName: "timeRow-" + index
                            x: 4
                            width: list.width - 8
                            height: 24

                            Accessible.role: Accessible.Button
                            Accessible.name: caption.length > 0 ? label + ", " + caption : label
                            Accessible.checkable: true
                            Accessible.checked: checked
                            Accessible.onPressAction: list.pick(index)

                            Rectangle {
                                anchors.fill: parent
                                radius: 5
                                color: row.lit ? (chip.colors ? chip.colors.accent : palette.highlight)
                                               : (chip.colors ? chip.colors.fill(3) : "#ddd")
                                opacity: row.lit || row.keyboardRow ? 1 : 0
                            }
                            Row {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                Text {
                                    text: row.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: row.lit ? "white" : palette.windowText
                                }
                                Text {
                                    visible: row.caption.length > 0
                                    text: row.caption
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: row.lit ? "white" : (chip.colors ? chip.colors.secondary : "gray")
                                }
                            }
                            Glyph {
                                objectName: "checkmark"
                                visible: row.checked
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10
                                height: 10
                                weight: 0.18
                                name: "checkmark"
                                color: row.lit ? "white" : palette.windowText
                            }
                            MouseArea {
                                id: hover
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: list.pick(row.index)
                            }
                        }
                    }
                }
            }
        }

        onOpened: if (content.item) content.item.list.forceActiveFocus()
        onClosed: chip.forceActiveFocus()
    }
}
