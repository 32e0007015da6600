import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The General tab, in the settings form look: opening at login, the panel's
// hot key, how long the panel keeps its state and the feedback sounds; what
// the tray item shows, with a miniature of it in each tile; the month
// grid's week highlight; and the meetings' alerts, hot key and links. Every
// control writes its preference (or the login item, or the global shortcut)
// as it is changed; the model holds the rules.
Item {
    id: root

    required property SettingsModel model
    property bool dark: false

    // The login item is made with the pane, reading the autostart entry's
    // state then.
    LoginItem { id: loginItem }

    SettingsForm {
        objectName: "generalForm"
        anchors.fill: parent

        SettingsSection {
            objectName: "generalSection"
            dark: root.dark

            SettingsRow {
                dark: root.dark
                LoginItemToggle {
                    objectName: "openAtLogin"
                    width: parent.width
                    model: loginItem
                    label: qsTr("Open at login")
                }
            }
            SettingsLabeledRow {
                objectName: "togglePanelRow"
                dark: root.dark
                separated: true
                labelSpoken: false
                title: qsTr("Show and hide Quillet")
                ShortcutRecorderField {
                    objectName: "togglePanelRecorder"
                    accessibleLabel: qsTr("Show and hide Quillet")
                    dark: root.dark
                    recorder: ShortcutRecorder { shortcuts: root.model.globalShortcuts; name: "togglePanel" }
                }
            }
            SettingsPickerRow {
                objectName: "keepsStateMinutes"
                dark: root.dark
                separated: true
                title: qsTr("Go back to today")
                detail: qsTr("Until then, Quillet reopens where you left it.")
                choices: root.model.keepStateChoices
                selection: root.model.keepsStateMinutes
                menuWidth: 130
                onActivated: value => root.model.keepsStateMinutes = value
            }
            SettingsToggleRow {
                objectName: "playsFeedbackSounds"
                dark: root.dark
                separated: true
                title: qsTr("Play sounds")
                checked: root.model.switches.playsFeedbackSounds === true
                onToggled: on => root.model.setSwitch("playsFeedbackSounds", on)
            }
        }

        SettingsSection {
            objectName: "menuBarSection"
            dark: root.dark
            header: qsTr("Menu Bar")
            footer: root.model.menuBarFooter

            SettingsRow {
                dark: root.dark
                SettingsTilePicker {
                    objectName: "menuBarStyle"
                    dark: root.dark
                    options: root.model.menuBarStyles
                    selection: root.model.menuBarStyle
                    preview: Component {
                        MenuBarPreview { model: root.model; dark: root.dark }
                    }
                    onActivated: value => root.model.menuBarStyle = value
                }
            }
        }

        SettingsSection {
            objectName: "monthSection"
            dark: root.dark
            header: qsTr("Month")

            SettingsToggleRow {
                objectName: "highlightsSelectedWeek"
                dark: root.dark
                title: qsTr("Highlight the selected week")
                checked: root.model.switches.highlightsSelectedWeek === true
                onToggled: on => root.model.setSwitch("highlightsSelectedWeek", on)
            }
        }

        SettingsSection {
            objectName: "meetingsSection"
            dark: root.dark
            header: qsTr("Meetings")

            SettingsToggleRow {
                objectName: "showsMeetingAlerts"
                dark: root.dark
                title: qsTr("Alert me as meetings start")
                detail: qsTr("A meeting with a link counts down in the menu bar, then drops down for you to join as it starts. It turns red if you’re late.")
                checked: root.model.switches.showsMeetingAlerts === true
                onToggled: on => root.model.setSwitch("showsMeetingAlerts", on)
            }
            SettingsLabeledRow {
                objectName: "joinMeetingRow"
                dark: root.dark
                separated: true
                title: qsTr("Join a meeting")
                detail: qsTr("From 10 minutes before it starts until it ends. You can also Option-click Quillet in the menu bar.")
                ShortcutRecorderField {
                    objectName: "joinMeetingRecorder"
                    accessibleLabel: qsTr("Join a meeting")
                    dark: root.dark
                    recorder: ShortcutRecorder { shortcuts: root.model.globalShortcuts; name: "joinMeeting" }
                }
            }
            SettingsToggleRow {
                objectName: "openMeetingsInApps"
                dark: root.dark
                separated: true
                title: qsTr("Open Zoom and Teams links in their apps")
                detail: qsTr("If the app isn’t installed, the link opens in your browser.")
                checked: root.model.switches.openMeetingsInApps === true
                onToggled: on => root.model.setSwitch("openMeetingsInApps", on)
            }
        }
    }
}
