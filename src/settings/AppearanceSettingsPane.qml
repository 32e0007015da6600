import QtQuick
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The Appearance tab, in the settings form look: the panel's theme as four
// tiles, each with the panel in miniature in that theme, and the panel's
// light or dark mode, which Midnight (always dark) turns off. Every control
// writes its preference as it is changed; the settings hold the rules.
Item {
    id: root

    required property SettingsModel model
    property bool dark: false

    readonly property AppearanceSettings settings: model.appearanceSettings

    SettingsForm {
        objectName: "appearanceForm"
        anchors.fill: parent

        SettingsSection {
            objectName: "appearanceSection"
            dark: root.dark

            SettingsRow {
                dark: root.dark
                SettingsTilePicker {
                    objectName: "panelTheme"
                    dark: root.dark
                    options: root.settings.themes
                    selection: root.settings.theme
                    preview: Component {
                        PanelThemePreview { settings: root.settings }
                    }
                    onActivated: value => root.settings.theme = value
                }
            }
            SettingsSegmentedRow {
                objectName: "panelMode"
                dark: root.dark
                separated: true
                title: qsTr("Mode")
                enabled: root.settings.modeEnabled
                choices: root.settings.modes
                selection: root.settings.mode
                onActivated: value => root.settings.mode = value
            }
        }
    }
}
