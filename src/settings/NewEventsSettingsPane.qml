import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The New Events tab, in the settings form look: the calendar new events go
// to, their length when the typed text names none, and whether the
// on-device model may read what is typed (dimmed while it is unavailable,
// with the reason under it).
Item {
    id: root

    required property NewEventsSettings model
    property bool dark: false

    SettingsForm {
        objectName: "newEventsForm"
        anchors.fill: parent

        SettingsSection {
            objectName: "newEventsSection"
            dark: root.dark

            CalendarPickerRow {
                objectName: "defaultCalendar"
                dark: root.dark
                title: qsTr("Calendar")
                picker: root.model.defaultCalendar
            }
            SettingsPickerRow {
                objectName: "defaultDuration"
                dark: root.dark
                separated: true
                title: qsTr("Length when not given")
                choices: root.model.durationChoices
                selection: root.model.defaultDuration
                menuWidth: 200
                onActivated: value => root.model.chooseDuration(value)
            }
        }

        SettingsSection {
            objectName: "modelSection"
            dark: root.dark

            SettingsToggleRow {
                objectName: "useAppleIntelligence"
                dark: root.dark
                enabled: root.model.modelAvailable
                title: qsTr("Use Apple Intelligence")
                detail: root.model.modelFootnote
                checked: root.model.usesModel
                onToggled: on => root.model.setUsesModel(on)
            }
        }
    }
}
