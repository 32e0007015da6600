import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding
import Quillet.Settings
import Quillet.Updates

// The settings window's content: the kit's split view with the listed tabs
// in the sidebar and the chosen tab's pane beside it. The tab follows the
// model (the About command switches it); choosing a row stores it. Light or
// dark as the desktop is.
Pane {
    id: root

    required property SettingsModel model
    required property AboutPaneModel about
    // The about pane's Updates section; none leaves it out.
    property UpdatesSection updates: null
    // The program's main menu, as the window's menu bar; none: no menu bar.
    property MainMenu menu: null
    readonly property bool dark: model.darkMode

    padding: 0
    background: null
    focus: true

    // The controls' own colours, light or dark with the window.
    palette.window: dark ? "#29292b" : "#f2f2f4"
    palette.windowText: dark ? "#f2f2f7" : "#1c1c1e"
    palette.base: dark ? "#1e1e20" : "#ffffff"
    palette.alternateBase: dark ? "#2c2c2e" : "#f5f5f7"
    palette.text: dark ? "#f2f2f7" : "#1c1c1e"
    palette.button: dark ? "#3a3a3c" : "#fbfbfd"
    palette.buttonText: dark ? "#f2f2f7" : "#1c1c1e"
    palette.brightText: "#ffffff"
    palette.highlight: dark ? "#0a84ff" : "#007aff"
    palette.highlightedText: "#ffffff"
    palette.placeholderText: dark ? "#8e8e93" : "#8a8a8e"
    palette.light: dark ? "#5a5a5e" : "#ffffff"
    palette.midlight: dark ? "#4a4a4e" : "#e5e5ea"
    palette.mid: dark ? "#3a3a3c" : "#c7c7cc"
    palette.dark: dark ? "#1c1c1e" : "#a1a1a6"
    palette.shadow: "#000000"
    palette.toolTipBase: dark ? "#3a3a3c" : "#ffffff"
    palette.toolTipText: dark ? "#f2f2f7" : "#1c1c1e"

    Loader {
        id: menuBar
        objectName: "mainMenuBarLoader"
        active: root.menu !== null
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: active && item ? item.implicitHeight : 0
        sourceComponent: Component {
            MainMenuBar {
                objectName: "mainMenuBar"
                menu: root.menu
                dark: root.dark
            }
        }
    }

    SettingsSplitView {
        id: split
        objectName: "settingsSplitView"
        anchors { left: parent.left; right: parent.right; top: menuBar.bottom; bottom: parent.bottom }
        focus: true
        dark: root.dark
        groups: root.model.sidebar
        selection: root.model.tab
        detail: pane => root.paneOf(pane)
        onActivated: pane => root.model.tab = pane
    }

    // The pane each tab shows; General for any other name.
    function paneOf(tab) {
        switch (tab) {
        case "appearance": return appearancePane
        case "calendars": return calendarsPane
        case "reminders": return remindersPane
        case "newEvents": return newEventsPane
        case "about": return aboutPane
        default: return generalPane
        }
    }

    Component {
        id: generalPane
        GeneralSettingsPane {
            objectName: "generalPage"
            model: root.model
            dark: root.dark
        }
    }

    Component {
        id: appearancePane
        AppearanceSettingsPane {
            objectName: "appearancePage"
            model: root.model
            dark: root.dark
        }
    }

    Component {
        id: calendarsPane
        CalendarsSettingsPane {
            objectName: "calendarsPage"
            model: root.model.calendarsPane
            dark: root.dark
        }
    }

    Component {
        id: remindersPane
        RemindersSettingsPane {
            objectName: "remindersPage"
            model: root.model.remindersPane
            dark: root.dark
        }
    }

    Component {
        id: newEventsPane
        NewEventsSettingsPane {
            objectName: "newEventsPage"
            model: root.model.newEventsPane
            dark: root.dark
        }
    }

    Component {
        id: aboutPane
        // The kit's about pane, with the Updates section as its content,
        // between the program's identity and the acknowledgements. The pane
        // is made each time its tab is entered, and the section reads the
        // update service's state afresh then.
        AboutPane {
            objectName: "aboutPage"
            model: root.about
            dark: root.dark
            Component.onCompleted: if (root.updates) root.updates.reload()
            Component.onDestruction: root.about.leave()

            Loader {
                objectName: "updatesSection"
                active: root.updates !== null
                width: parent ? parent.width : 0
                sourceComponent: Component {
                    UpdatesSectionView { model: root.updates; dark: root.dark }
                }
            }
        }
    }
}
