import QtQuick
import Quillet.Kit
import Quillet.Editing
import Quillet.App.Model
import Quillet.App.Panel

// The whole content of the calendar panel: the washed glass of the window,
// the calendar-access prompt while the calendars may not be read, else the
// screen of the app model's route (the agenda slides out to the leading
// edge as a detail or editor slides in from the trailing one), the theme's
// surfaces, and the hidden Ctrl shortcuts and Quit (Ctrl+Q).
Item {
    id: root

    // The AppModel; CalendarPanel sets it.
    property QtObject appModel
    // The app's commands (AppCommands), or null.
    property QtObject commands
    // The desktop's Appearance (its dark mode), or null for a light desktop.
    property QtObject appearance

    readonly property alias panelState: state
    readonly property real cornerRadius: 22
    // The window's washed glass.
    readonly property color glassColor: state.glassColor
    readonly property motionAnimation panelMotion: Motion.resolve(Motion.standard, Motion.reducedMotion)
    readonly property bool granted: state.screen !== 0
    // Access changes animate once the first model has been laid out; the
    // panel's first frame shows the right content at once.
    property bool settled: false
    onAppModelChanged: Qt.callLater(() => root.settled = root.appModel !== null)

    implicitWidth: 360
    implicitHeight: 640

    // Every link a view inside the panel opens goes through here: meeting
    // links close the panel and join, anything else goes to the desktop
    // through the URL allow-list.
    function openURL(url) {
        state.openURL(url)
    }

    PanelRootState {
        id: state
        objectName: "panelState"
        appModel: root.appModel
        commands: root.commands
        appearance: root.appearance
    }

    PanelSurface {
        id: scheme
        anchors.fill: parent
        dark: state.dark

        // The window's washed glass.
        Rectangle {
            objectName: "panelGlass"
            anchors.fill: parent
            radius: root.cornerRadius
            antialiasing: true
            color: root.glassColor
        }

        // The screens of the routes, cut at the panel's edges as they slide.
        Item {
            id: screens
            objectName: "panelScreens"
            anchors.fill: parent
            clip: true
            opacity: root.granted ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                enabled: root.settled
                NumberAnimation {
                    duration: root.panelMotion.durationMs
                    easing: root.panelMotion.easing
                }
            }

            SlideTransition {
                id: agendaSlide
                objectName: "agendaSlide"
                anchors.fill: parent
                edge: Edge.Leading
                animatesAppearance: false
                shown: state.routeScreen === 1

                AgendaScreen {
                    objectName: "agendaScreen"
                    anchors.fill: parent
                    appModel: root.appModel
                    commands: root.commands
                    theme: state.theme
                    panelState: state
                    windowCornerRadius: root.cornerRadius
                }
            }

            SlideTransition {
                id: eventSlide
                objectName: "eventSlide"
                anchors.fill: parent
                edge: Edge.Trailing
                animatesAppearance: false
                shown: state.routeScreen === 2

                PanelSurface {
                    anchors.fill: parent
                    painted: state.hasListSurface
                    color: state.listColor
                    dark: state.listDark
                    topCornerRadius: root.cornerRadius
                    bottomCornerRadius: root.cornerRadius
                    EventScreen {
                        objectName: "eventScreen"
                        anchors.fill: parent
                        appModel: root.appModel
                        panelState: state
                        surfaceColor: state.hasListSurface ? state.listColor : root.glassColor
                    }
                }
            }

            SlideTransition {
                id: reminderSlide
                objectName: "reminderSlide"
                anchors.fill: parent
                edge: Edge.Trailing
                animatesAppearance: false
                shown: state.routeScreen === 3

                PanelSurface {
                    anchors.fill: parent
                    painted: state.hasListSurface
                    color: state.listColor
                    dark: state.listDark
                    topCornerRadius: root.cornerRadius
                    bottomCornerRadius: root.cornerRadius
                    ReminderEditView {
                        objectName: "reminderEditScreen"
                        anchors.fill: parent
                        editor: root.appModel ? root.appModel.editorHost.reminderEditor : null
                        surfaceColor: state.hasListSurface ? state.listColor : root.glassColor
                    }
                }
            }
        }

        // The access prompt, cross-fading with the screens.
        PanelSurface {
            id: prompt
            objectName: "accessPrompt"
            anchors.fill: parent
            painted: state.hasListSurface
            color: state.listColor
            dark: state.listDark
            topCornerRadius: root.cornerRadius
            bottomCornerRadius: root.cornerRadius
            opacity: root.granted ? 0 : 1
            visible: opacity > 0
            enabled: !root.granted
            Behavior on opacity {
                enabled: root.settled
                NumberAnimation {
                    duration: root.panelMotion.durationMs
                    easing: root.panelMotion.easing
                }
            }

            PermissionView {
                anchors.fill: parent
                title: state.promptTitle
                message: state.promptMessage
                buttonTitle: state.promptButtonTitle
                onActivated: state.performPromptAction()
            }
        }

        // The window's edge, over the painted surfaces too.
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            antialiasing: true
            color: "transparent"
            border.width: 1
            border.color: state.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.12)
        }

        PanelShortcuts {
            objectName: "panelShortcuts"
            panelState: state
            enabled: state.hasShortcuts
            visible: state.hasShortcuts
        }
    }

    // Quit, whose key the status menu shows; a tray program has no main
    // menu to carry it, so the panel takes it, on every screen. Unsaved
    // edits refuse it with the alert.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.WindowShortcut
        enabled: root.commands !== null
        onActivated: state.quit()
    }
}
