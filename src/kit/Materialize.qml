import QtQuick
import Quillet.Kit

// The look of a view materializing: at `progress` 0 it is at 96 % of its
// size, blurred by 10 points and clear; at 1 (the default) it is itself.
EffectBox {
    property real progress: 1
    readonly property effectState look: ViewEffects.materialize(progress)

    blur: look.blur
    contentScale: look.scale
    contentOpacity: look.opacity
}
