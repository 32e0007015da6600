import QtQuick
import Quillet.Kit

// A text whose glyphs fade in one after another in reading order, each
// rising 6 points into place and sharpening out of a blur, over `duration`
// seconds; it leaves as a whole with a 0.15 s fade. Under reduced motion the
// glyphs still come one after another, by opacity alone. With `animated`
// off the text shows and hides at once.
//
//   TextReveal { text: qsTr("Welcome to Quillet"); font.pixelSize: 28 }
//
// The text is always plain. The item's size is the text's own; glyphs that
// are still low or blurred are drawn past it without moving anything.
Item {
    id: root

    property string text
    property font font: Qt.application.font
    property color color: palette.windowText
    property real duration: 0.8
    property int horizontalAlignment: Text.AlignLeft
    // Text.NoWrap, or wrap to the item's width.
    property int wrapMode: Text.NoWrap

    property bool shown: true
    property bool animated: true
    // Whether a text shown from the start is revealed as it appears.
    property bool animatesAppearance: true

    readonly property bool revealing: reveal.running
    readonly property bool removing: fade.running
    readonly property alias glyphCount: canvas.glyphCount
    // Seconds into the reveal.
    readonly property alias elapsed: canvas.elapsed

    signal revealed()
    signal removed()

    implicitWidth: canvas.naturalWidth
    implicitHeight: canvas.contentHeight
    visible: shown || fade.running
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !shown

    TextRevealCanvas {
        id: canvas
        // Room for glyphs that start 6 points low and blurred by 6.
        padding: 24
        x: -padding
        y: -padding
        width: root.width + 2 * padding
        height: root.height + 2 * padding
        text: root.text
        font: root.font
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        wrapWidth: root.wrapMode === Text.NoWrap ? -1 : root.width
        duration: root.duration
        elapsed: root.duration
        reduceMotion: Motion.reducedMotion
    }

    function _play() {
        reveal.stop()
        fade.stop()
        if (shown) {
            opacity = 1
            if (animated && duration > 0) {
                reveal.start()
            } else {
                canvas.elapsed = duration
                revealed()
            }
        } else {
            canvas.elapsed = duration
            if (animated) {
                fade.start()
            } else {
                opacity = 0
                removed()
            }
        }
    }

    onShownChanged: _play()
    Component.onCompleted: {
        if (shown && animatesAppearance) _play()
        else opacity = shown ? 1 : 0
    }

    NumberAnimation {
        id: reveal
        target: canvas
        property: "elapsed"
        from: 0
        to: root.duration
        duration: Math.round(root.duration * 1000)
        easing.type: Easing.Linear
        onFinished: root.revealed()
    }
    PresetAnimation {
        id: fade
        target: root
        property: "opacity"
        to: 0
        motion: ViewEffects.textRevealRemoval
        reducible: false
        onFinished: root.removed()
    }
}
