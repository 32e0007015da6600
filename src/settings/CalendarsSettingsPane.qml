import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The Calendars tab, in the settings form look: while the calendars may not
// be read, "Calendar access" with the button that opens where access is
// given back; with access, one section per account with a switch per
// calendar, which shows or hides its events everywhere at once.
Item {
    id: root

    required property CalendarsSettings model
    property bool dark: false

    CalendarSections {
        objectName: "calendarsForm"
        anchors.fill: parent
        groups: root.model.groups
        dark: root.dark
        onToggled: (identifier, shown) => root.model.setShown(identifier, shown)

        SettingsSection {
            objectName: "calendarAccessSection"
            visible: root.model.showsAccessRow
            dark: root.dark

            SettingsLabeledRow {
                objectName: "calendarAccessRow"
                dark: root.dark
                title: qsTr("Calendar access")
                Button {
                    id: privacyButton
                    objectName: "calendarPrivacyButton"
                    text: qsTr("Open Privacy Settings")
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: AccessiblePress.click(privacyButton)
                    onClicked: root.model.openPrivacySettings()
                }
            }
        }
    }
}
