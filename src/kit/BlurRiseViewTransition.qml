import QtQuick
import Quillet.Kit

// The blur-rise as a transition of an item view (a ListView's `add` and,
// with `removal`, its `remove`). The delegate's root is a `BlurRise`: coming
// in animates its `progress`; going out, and everything under reduced
// motion, animates the item's opacity.
//
//   ListView {
//       add: BlurRiseViewTransition {}
//       remove: BlurRiseViewTransition { removal: true }
//       delegate: BlurRise { width: ListView.view.width; Label { ... } }
//   }
Transition {
    id: root

    property bool removal: false
    property motionAnimation motion: Motion.standard

    PresetAnimation {
        motion: root.motion
        property: root.removal || Motion.reducedMotion ? "opacity" : "progress"
        from: root.removal ? 1 : 0
        to: root.removal ? 0 : 1
    }
}
