import QtQuick
import Quillet.Kit
import Quillet.App.Panel

// The screen of one event: its read-only detail or its editor, which
// cross-fade quickly into one another inside a screen that does not slide.
// Until the detail view and the editor exist, each is a plain screen with
// the Back control.
Item {
    id: root

    // The AppModel.
    property QtObject appModel
    // A PanelRootState.
    property QtObject panelState

    // AppModel's route kinds: 0 detail, 1 event editor.
    readonly property int routeKind: appModel ? appModel.routeKind : -1
    readonly property motionAnimation fade: Motion.resolve(Motion.quick, Motion.reducedMotion)

    component Fading: RouteScreen {
        id: screen
        property bool shown: false
        anchors.fill: parent
        appModel: root.appModel
        title: root.panelState ? root.panelState.routeTitle : ""
        backTitle: root.panelState ? root.panelState.backTitle : ""
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        Behavior on opacity {
            NumberAnimation {
                duration: root.fade.durationMs
                easing: root.fade.easing
            }
        }
    }

    Fading {
        objectName: "eventDetail"
        shown: root.routeKind === 0
    }
    Fading {
        objectName: "eventEditor"
        shown: root.routeKind === 1
    }
}
