import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// A store pane's form: the fixed sections declared inside it, then one
// section per account, headed by its title, with a switch per calendar (or
// reminder list) labelled by a CalendarLabel. The rows come from the groups'
// list of switches, which the stores' reloads change row by row, and only
// those in view (and a little around it) are made, so hundreds of calendars
// open as fast as a few. Switching reports `toggled` with the calendar's
// identifier and the new state, and the switch shows the model's state
// again. Tab and Shift+Tab go from switch to switch in the list's order,
// scrolling each into view, and leave the list after the last one.
SettingsListForm {
    id: root

    required property CalendarGroupModel groups
    property bool dark: false
    // An identifier for the rows' names ("calendar", "list").
    property string rowName: "calendar"
    // The rows' switches and labels; the fixed sections stay as they are.
    property bool rowsEnabled: true
    // The accounts' sections show; none are made while they do not.
    property bool showsRows: true
    signal toggled(string identifier, bool shown)

    model: showsRows ? groups.switches : null

    delegate: CalendarSwitchRow {
        list: root
        dark: root.dark
        rowName: root.rowName
        enabled: root.rowsEnabled
        onToggled: (identifier, shown) => root.toggled(identifier, shown)
    }

    // Gives the switch of the row at `index` the keyboard, scrolled into view.
    function focusRow(index, reason) {
        positionViewAtIndex(index, ListView.Contain)
        const row = itemAtIndex(index)
        if (row) row.takeFocus(reason)
    }

    // Moves the keyboard out of the rows: forwards to what follows the form,
    // backwards to the last control of the fixed sections (or what comes
    // before the form).
    function leaveRows(forward) {
        let next = null
        if (forward) {
            let last = root
            while (last.children.length > 0) last = last.children[last.children.length - 1]
            next = last.nextItemInFocusChain(true)
        } else {
            next = lastTabStop(headerItem) || root.nextItemInFocusChain(false)
        }
        if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    function lastTabStop(item) {
        if (!item || !item.visible || !item.enabled) return null
        for (let i = item.children.length - 1; i >= 0; --i) {
            const found = lastTabStop(item.children[i])
            if (found) return found
        }
        return item.activeFocusOnTab ? item : null
    }
}
