import QtQuick
import Quillet.Kit

// Shows and hides its content with one of the kit's transitions: set
// `shown` and the content comes in or goes out, animated with `motion`
// (the 0.15 s ease-in-out under reduced motion, where every transition is a
// plain fade). Once out, the item is invisible and takes no input; it keeps
// its place in the layout, so an owner that wants the space back hides or
// destroys it on `exited`.
//
// The base of BlurRiseTransition, MaterializeTransition and SlideTransition.
EffectBox {
    id: root

    property bool shown: true
    property motionAnimation motion: Motion.standard
    // Whether content that is shown from the start comes in animated.
    property bool animatesAppearance: true
    // Off: reduced motion changes neither the look nor the timing.
    property bool reducible: true

    // Set by the concrete transitions.
    property int kind: ViewEffects.BlurRise
    property int edge: Edge.None

    // 0: out (the transition's active state), 1: in place.
    property real progress: 1
    readonly property bool running: animation.running
    readonly property bool removing: internal.removing

    signal entered()
    signal exited()

    readonly property effectState look: internal.removing
        ? ViewEffects.removal(kind, progress, internal.reduced, edge, Qt.size(width, height))
        : ViewEffects.insertion(kind, progress, internal.reduced, edge, Qt.size(width, height))

    blur: look.blur
    contentScale: look.scale
    contentOpacity: look.opacity
    offsetX: look.dx
    offsetY: look.dy

    visible: shown || animation.running
    enabled: shown
    Accessible.ignored: !shown

    QtObject {
        id: internal
        property bool removing: false
        // Reduced motion as it was when the running transition started.
        property bool reduced: root.reducible && Motion.reducedMotion
        property bool completed: false

        function play() {
            animation.stop()
            removing = !root.shown
            reduced = root.reducible && Motion.reducedMotion
            animation.from = root.progress
            animation.to = root.shown ? 1 : 0
            animation.start()
        }
    }

    onShownChanged: if (internal.completed) internal.play()

    Component.onCompleted: {
        internal.completed = true
        if (shown && animatesAppearance) {
            progress = 0
            internal.play()
        } else {
            progress = shown ? 1 : 0
        }
    }

    PresetAnimation {
        id: animation
        target: root
        property: "progress"
        motion: root.motion
        reducible: root.reducible
        onFinished: root.shown ? root.entered() : root.exited()
    }
}
