import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The Reminders tab, in the settings form look. Without access, one row
// that asks for it (before the first request) or opens where it is given
// back (once refused). With access, "Show reminders" and the list new
// reminders go to, then one section per account with a switch per list;
// the lists' sections are dimmed while reminders are off, the switch and
// the picker never.
Item {
    id: root

    required property RemindersSettings model
    property bool dark: false
    readonly property bool granted: model.access === "granted"

    CalendarSections {
        objectName: "remindersForm"
        anchors.fill: parent
        showsRows: root.granted
        rowsEnabled: root.model.showsReminders
        groups: root.model.groups
        dark: root.dark
        rowName: "list"
        onToggled: (identifier, shown) => root.model.setListShown(identifier, shown)

        SettingsSection {
            objectName: "reminderAccessSection"
            visible: !root.granted
            dark: root.dark

            SettingsLabeledRow {
                objectName: "reminderAccessRow"
                dark: root.dark
                title: root.model.accessTitle
                detail: root.model.accessDetail
                Button {
                    id: accessButton
                    objectName: "reminderAccessButton"
                    text: root.model.accessButton
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.description: root.model.accessTitle
                    Accessible.onPressAction: AccessiblePress.click(accessButton)
                    onClicked: root.model.accessAction()
                }
            }
        }

        SettingsSection {
            objectName: "remindersSection"
            visible: root.granted
            dark: root.dark

            SettingsToggleRow {
                objectName: "showReminders"
                dark: root.dark
                title: qsTr("Show reminders")
                detail: qsTr("Reminders appear on the day they’re due. Overdue ones stay under Today.")
                checked: root.model.showsReminders
                onToggled: on => root.model.showsReminders = on
            }
            CalendarPickerRow {
                objectName: "defaultReminderList"
                dark: root.dark
                separated: true
                title: qsTr("New reminders go to")
                picker: root.model.defaultList
            }
        }
    }
}
