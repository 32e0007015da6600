import QtQuick
import Quillet.Kit

// Shakes its content sideways once for every increase of `trigger` by one:
// two swings of 7 points to each side in 0.45 s, back where it started.
// Under reduced motion nothing moves. The shake moves the drawing only.
//
//   Shake { trigger: model.failedAttempts; TextField { ... } }
EffectBox {
    id: root

    property int trigger: 0
    // The animated count of shakes played; its fraction is where the swing is.
    property real travel: 0

    offsetX: ViewEffects.shakeOffset(travel)

    onTriggerChanged: {
        swing.stop()
        if (Motion.reducedMotion) {
            travel = ViewEffects.shakeTarget(trigger, true)
            return
        }
        swing.from = travel
        swing.to = ViewEffects.shakeTarget(trigger, false)
        swing.start()
    }
    Component.onCompleted: travel = ViewEffects.shakeTarget(trigger, Motion.reducedMotion)

    Connections {
        target: Motion
        function onReducedMotionChanged() {
            swing.stop()
            root.travel = ViewEffects.shakeTarget(root.trigger, Motion.reducedMotion)
        }
    }

    NumberAnimation {
        id: swing
        target: root
        property: "travel"
        duration: ViewEffects.shakeDurationMs
        easing.type: Easing.Linear
    }
}
