import QtQuick
import Quillet.Kit

// The look of a view rising into place: at `progress` 0 it is blurred by
// 14 points, clear and 6 points low; at 1 (the default) it is itself.
// Animate `progress` to build a transition, as `BlurRiseTransition` and
// `BlurRiseViewTransition` do.
EffectBox {
    property real progress: 1
    readonly property effectState look: ViewEffects.blurRise(progress)

    blur: look.blur
    contentOpacity: look.opacity
    offsetY: look.dy
}
