import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Agenda
import Quillet.Editing
import Quillet.QuickEntry
import Quillet.App.Model
import Quillet.App.Panel

// The panel's main screen: the header block (quick-entry field and month
// grid, then a divider) on the theme's header surface, the agenda list on
// its list surface, and over the foot either the delete question or the
// quick-entry toast (the question wins).
Item {
    id: screen

    // The AppModel.
    property QtObject appModel
    // The app's commands (settings, about, quit), or null.
    property QtObject commands
    // The panel theme: "glass", "darkList", "midnight" or "paper".
    property string theme: st.theme
    // The root's PanelRootState; without one the screen follows the app
    // model by itself.
    property QtObject panelState: null
    // The window's corner rounding, which the blocks at its edges follow.
    property real windowCornerRadius: 0

    readonly property alias feed: feed
    readonly property QtObject st: panelState ? panelState : ownState
    readonly property motionAnimation panelMotion: Motion.resolve(Motion.standard, Motion.reducedMotion)

    PanelRootState {
        id: ownState
        appModel: screen.panelState ? null : screen.appModel
    }

    // The rows follow the days while the panel is open; a closed panel's
    // list is brought up to date when it opens.
    AgendaFeed {
        id: feed
        objectName: "agendaFeed"
        appModel: screen.appModel
        active: screen.appModel ? screen.appModel.isPanelOpen : false
    }

    // Each time the agenda comes back (from a detail or editor screen, or
    // once access is granted) its list opens on the selected day.
    readonly property bool onScreen: st.screen === 1
    onOnScreenChanged: if (onScreen) feed.shown()

    // Behind the blocks: the list's colour, which shows in the header's
    // rounded bottom corners.
    Rectangle {
        anchors.fill: parent
        radius: screen.windowCornerRadius
        color: screen.st.backdropColor
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PanelSurface {
            id: header
            objectName: "agendaHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: headerColumn.implicitHeight
            painted: screen.st.hasHeaderSurface
            color: screen.st.headerColor
            dark: screen.st.headerDark
            topCornerRadius: screen.windowCornerRadius
            bottomCornerRadius: screen.st.headerCornerRadius

            ColumnLayout {
                id: headerColumn
                width: parent.width
                spacing: 0

                // ---- quick entry: quickentry-ui ----
                QuickEntryView {
                    id: quickEntry
                    objectName: "quickEntryView"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 12
                    host: AppQuickEntryHost { appModel: screen.appModel }
                    commands: screen.commands
                    theme: screen.theme
                }
                // ---- end quick entry ----

                // ---- month grid: month-ui ----
                AppMonthGridHost {
                    id: monthHost
                    appModel: screen.appModel
                }
                MonthGridView {
                    id: monthGrid
                    objectName: "monthGrid"
                    host: monthHost.host
                    eventsRevision: monthHost.eventsRevision
                    highlightsSelectedWeek: monthHost.highlightsSelectedWeek
                    theme: screen.theme
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 10
                    Layout.bottomMargin: 6
                }
                // ---- end month grid ----

                Rectangle {
                    id: divider
                    objectName: "headerDivider"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    implicitHeight: 1
                    opacity: screen.st.dividerOpacity
                    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.12)
                }
            }
        }

        PanelSurface {
            id: listBlock
            objectName: "agendaListBlock"
            Layout.fillWidth: true
            Layout.fillHeight: true
            painted: screen.st.hasListSurface
            color: screen.st.listColor
            dark: screen.st.listDark
            bottomCornerRadius: screen.windowCornerRadius

            // ---- agenda list: rows-ui ----
            AgendaListView {
                id: agendaList
                objectName: "agendaList"
                anchors.fill: parent
                listModel: feed.listModel
                coordinator: feed.coordinator
                actions: AgendaRowActions {
                    appModel: screen.appModel
                }
                increasedContrast: screen.st && screen.st.appearance ? screen.st.appearance.increasedContrast : false
            }
            // ---- end agenda list ----
        }
    }

    // The foot: the delete question or the toast, moving in from the bottom
    // edge (fading only under reduced motion).
    Item {
        id: foot
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: Math.max(questionSlide.implicitHeight, toastSlide.implicitHeight)

        SlideTransition {
            id: questionSlide
            objectName: "questionSlide"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: implicitHeight
            edge: Edge.Bottom
            motion: Motion.standard
            animatesAppearance: false
            shown: screen.st.overlay === 1
            QuestionBarView {
                objectName: "deleteQuestion"
                width: questionSlide.width
                bar: screen.st.deleteQuestion
            }
        }

        SlideTransition {
            id: toastSlide
            objectName: "toastSlide"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: implicitHeight
            edge: Edge.Bottom
            motion: Motion.standard
            animatesAppearance: false
            shown: screen.st.overlay === 2
            ConfirmationToast {
                objectName: "confirmationToast"
                width: toastSlide.width
                headline: screen.st.toastHeadline
                detail: screen.st.toastDetail
                undoTitle: screen.st.toastUndoTitle
                onUndo: screen.st.undoConfirmation()
            }
        }
    }

    // Escape cancels the delete question: an invisible "Cancel" that takes
    // no clicks and is hidden from assistive technology.
    Item {
        objectName: "cancelDeletion"
        property string title: "Cancel"
        opacity: 0
        Accessible.ignored: true
        Shortcut {
            sequence: StandardKey.Cancel
            enabled: screen.enabled && screen.visible && screen.st.overlay === 1
            onActivated: screen.st.cancelDeletion()
        }
    }
}
