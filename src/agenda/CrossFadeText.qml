import QtQuick
import Quillet.Kit

// A plain text whose changes cross-fade with the standard motion.
Item {
    id: root

    property string text
    property font font
    property color color

    // The width moves to the new text's along with the fade, so what stands
    // beside the text glides instead of jumping when the old one is gone.
    implicitWidth: front.implicitWidth
    Behavior on implicitWidth {
        enabled: root.ready
        NumberAnimation { duration: root.motion.durationMs; easing: root.motion.easing }
    }
    implicitHeight: front.implicitHeight
    width: implicitWidth
    height: implicitHeight

    readonly property motionAnimation motion: Motion.resolve(Motion.standard, Motion.reducedMotion)

    property bool ready: false
    Component.onCompleted: { front.text = text; ready = true }

    onTextChanged: {
        if (front.text === text) return
        if (!ready || front.text === "" || Motion.suspended) {
            // The first text (a month name that arrives once the grid has
            // its host) takes its width at once: gliding from nothing would
            // draw what stands beside it over it. So does a change made
            // while the kit's motion is suspended.
            const wasReady = ready
            ready = false
            front.text = text
            ready = wasReady
            return
        }
        back.text = front.text
        back.opacity = front.opacity
        front.text = text
        front.opacity = 0
        fade.restart()
    }

    Text {
        id: back
        opacity: 0
        textFormat: Text.PlainText
        font: root.font
        color: root.color
    }
    Text {
        id: front
        textFormat: Text.PlainText
        font: root.font
        color: root.color
    }
    ParallelAnimation {
        id: fade
        NumberAnimation { target: front; property: "opacity"; to: 1; duration: root.motion.durationMs; easing: root.motion.easing }
        NumberAnimation { target: back; property: "opacity"; to: 0; duration: root.motion.durationMs; easing: root.motion.easing }
    }
}
