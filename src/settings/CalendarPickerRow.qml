import QtQuick
import Quillet.Kit.Settings
import Quillet.Settings

// A settings row with the menu of a CalendarPicker: the stand-in for the
// store's own choice, a divider, then the writable calendars (or lists),
// each entry a CalendarOptionRow. The menu shows the stored identifier's
// entry, nothing when none has it; only the user's choice writes.
SettingsPickerRow {
    id: root

    required property CalendarPicker picker

    choices: picker.options
    revision: picker.options.revision
    selection: picker.selection
    menuWidth: 200
    entry: Component { CalendarOptionRow {} }
    onActivated: value => root.picker.choose(value)
}
