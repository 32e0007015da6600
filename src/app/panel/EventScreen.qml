import QtQuick
import Quillet.Kit
import Quillet.Editing
import Quillet.App.Panel

// The screen of one event: its read-only detail or its editor, which
// cross-fade quickly into one another inside a screen that does not slide.
Item {
    id: root

    // The AppModel.
    property QtObject appModel
    // A PanelRootState.
    property QtObject panelState
    // The colour under the screen, for the editor's scrolled form.
    property color surfaceColor: palette.window

    // AppModel's route kinds: 0 detail, 1 event editor.
    readonly property int routeKind: appModel ? appModel.routeKind : -1
    readonly property motionAnimation fade: Motion.resolve(Motion.quick, Motion.reducedMotion)

    component Fade: NumberAnimation {
        duration: root.fade.durationMs
        easing: root.fade.easing
    }

    EventDetailView {
        id: detailView
        objectName: "eventDetail"
        readonly property bool shown: root.routeKind === 0
        // The detail on show: kept while the screen fades out after its
        // route ended, so that it does not go blank on the way.
        property QtObject current: root.appModel ? root.appModel.editorHost.eventDetail : null
        onCurrentChanged: if (current) detail = current
        anchors.fill: parent
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        Behavior on opacity { Fade {} }
        onOpenURL: (url) => { if (root.panelState) root.panelState.openURL(url) }
    }

    // Made while the editor route stands or its screen fades out, so that
    // no editor lingers behind the other screens.
    Loader {
        readonly property bool shown: root.routeKind === 1
        anchors.fill: parent
        active: shown || opacity > 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        Behavior on opacity { Fade {} }
        sourceComponent: EventEditView {
            objectName: "eventEditor"
            editor: root.appModel ? root.appModel.editorHost.eventEditor : null
            surfaceColor: root.surfaceColor
            onOpenURL: (url) => { if (root.panelState) root.panelState.openURL(url) }
        }
    }
}
