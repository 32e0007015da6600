import QtQuick
import Quillet.Kit

// A property animation with one of the kit's presets; under reduced motion
// it runs the 0.15 s ease-in-out instead (unless `reducible` is false, as
// for hover highlights). While the kit's motion is suspended it takes no
// time.
//
//   Behavior on opacity { PresetAnimation { motion: Motion.quick } }
PropertyAnimation {
    property motionAnimation motion: Motion.standard
    property bool reducible: true
    readonly property motionAnimation resolved: reducible ? Motion.resolve(motion, Motion.reducedMotion) : motion

    duration: Motion.suspended ? 0 : resolved.durationMs
    easing: resolved.easing
}
