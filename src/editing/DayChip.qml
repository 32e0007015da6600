import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The editors' date control: a chip with the date (weekday, day, month and,
// outside the current year, the year) that opens a popover with the mini
// month under it. Picking a day there reports the date on that day at the
// same hour and minute (`picked`) and closes the popover; the owner writes
// its bound date. Pressing the chip only ever opens the popover; a press
// outside it or Escape closes it.
//
//   DayChip { date: editor.due; now: editor.now; onPicked: (d) => editor.due = d }
ChipButtonStyle {
    id: chip

    property var date
    // Days before this date's day cannot be picked; undefined for none.
    property var earliest
    // What "today" and "this year" are.
    property var now
    property QuickEntryColors colors

    readonly property alias popover: popover

    signal picked(var date)

    text: DateTimeChips.dayLabel(chip.date, chip.now)
    isActive: popover.visible
    Accessible.role: Accessible.ButtonDropDown
    Accessible.name: text
    onClicked: if (!popover.visible) popover.open()

    Popup {
        id: popover
        objectName: "dayPopover"
        x: Math.round((chip.width - width) / 2)
        y: chip.height + 6
        margins: 6
        // In the window's overlay: the chip's scheme, not the window's.
        palette: chip.palette
        padding: 10
        // A press outside closes it and goes no further, so the chip under
        // it does not open it again.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: PopoverBackground {}

        // A new month at each opening, on the month of the chip's date.
        contentItem: Loader {
            id: content
            active: popover.visible
            focus: true
            sourceComponent: MiniMonth {
                objectName: "miniMonth"
                focus: true
                selection: chip.date
                earliest: chip.earliest
                now: chip.now
                colors: chip.colors
                onPicked: (day) => {
                    chip.picked(DateTimeChips.pickDay(chip.date, day))
                    popover.close()
                }
            }
        }

        onOpened: if (content.item) content.item.forceActiveFocus()
        onClosed: chip.forceActiveFocus()
    }
}
