import QtQuick
import Quillet.Kit

// The materialize transition for an item view whose delegate's root is a
// `Materialize`: its `progress` runs up on `add` and down on `remove`
// (`removal: true`); under reduced motion the item's opacity does instead.
Transition {
    id: root

    property bool removal: false
    property motionAnimation motion: Motion.standard

    PresetAnimation {
        motion: root.motion
        property: Motion.reducedMotion ? "opacity" : "progress"
        from: root.removal ? 1 : 0
        to: root.removal ? 0 : 1
    }
}
