import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The General tab: what the tray item shows, opening at login, the panel's
// on/off preferences and the global shortcuts in effect, in the settings
// form look.
Item {
    id: root

    required property SettingsModel model
    property bool dark: false

    readonly property var switchTitles: [
        { key: "showsMeetingAlerts", title: qsTr("Show meeting alerts") },
        { key: "openMeetingsInApps", title: qsTr("Open meetings in their apps") },
        { key: "showReminders", title: qsTr("Show reminders") },
        { key: "highlightsSelectedWeek", title: qsTr("Highlight the selected week") },
        { key: "playsFeedbackSounds", title: qsTr("Play feedback sounds") }
    ]

    SettingsPalette { id: colours; dark: root.dark }

    SettingsForm {
        objectName: "generalForm"
        anchors.fill: parent

        SettingsSection {
            dark: root.dark

            SettingsPickerRow {
                objectName: "menuBarStyle"
                dark: root.dark
                title: qsTr("Menu bar shows")
                choices: root.model.menuBarStyles
                selection: root.model.menuBarStyle
                menuWidth: 190
                onActivated: value => root.model.menuBarStyle = value
            }
            SettingsRow {
                dark: root.dark
                separated: true
                LoginItemToggle {
                    model: LoginItem {}
                    label: qsTr("Open at Login")
                }
            }
        }

        SettingsSection {
            dark: root.dark
            header: qsTr("Panel")

            Repeater {
                model: root.switchTitles
                SettingsToggleRow {
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    dark: root.dark
                    separated: index > 0
                    title: modelData.title
                    checked: root.model.switches[modelData.key] === true
                    onToggled: on => root.model.setSwitch(modelData.key, on)
                }
            }
        }

        SettingsSection {
            dark: root.dark
            header: qsTr("Keyboard Shortcuts")

            Repeater {
                model: root.model.shortcuts
                SettingsLabeledRow {
                    required property var modelData
                    required property int index
                    dark: root.dark
                    separated: index > 0
                    title: modelData.title
                    Text {
                        objectName: "shortcutKeys"
                        text: modelData.keys
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        font.pixelSize: 13
                        color: colours.primaryText
                    }
                }
            }
        }
    }
}
