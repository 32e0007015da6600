import QtQuick
import Quillet.Kit
import Quillet.Editing
import Quillet.App.Panel

// The screen of one event: its read-only detail or its editor, which
// cross-fade quickly into one another inside a screen that does not slide.
// Until the detail view exists, the detail is a plain screen with the Back
// control.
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

    component Fade: Behavior {
        NumberAnimation {
            duration: root.fade.durationMs
            easing: root.fade.easing
        }
    }

    RouteScreen {
        objectName: "eventDetail"
        readonly property bool shown: root.routeKind === 0
        anchors.fill: parent
        appModel: root.appModel
        title: root.panelState ? root.panelState.routeTitle : ""
        backTitle: root.panelState ? root.panelState.backTitle : ""
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        Fade on opacity {}
    }

    // Made while the editor route stands or its screen fades out, so that
    // no editor lingers behind the other screens.
    Loader {
        id: editorLoader
        readonly property bool shown: root.routeKind === 1
        anchors.fill: parent
        active: shown || opacity > 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        Fade on opacity {}
        sourceComponent: EventEditView {
            objectName: "eventEditor"
            editor: root.appModel ? root.appModel.editorHost.eventEditor : null
            surfaceColor: root.surfaceColor
        }
    }
}
