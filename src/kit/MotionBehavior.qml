import QtQuick
import Quillet.Kit

// Animates every change of a property with `motion`, and does not animate
// at all under reduced motion or while the kit's motion is suspended: the
// new value then holds at once.
//
//   MotionBehavior on x { motion: Motion.quick }
//   MotionBehavior on color { motion: Motion.highlight }
Behavior {
    id: root

    property motionAnimation motion: Motion.standard
    // Off: changes are not animated, whatever the motion setting.
    property bool active: true

    enabled: active && !Motion.reducedMotion && !Motion.suspended

    PropertyAnimation {
        duration: root.motion.durationMs
        easing: root.motion.easing
    }
}
