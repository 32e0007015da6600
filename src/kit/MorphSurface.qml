import QtQuick
import Qt5Compat.GraphicalEffects
import Quillet.Kit

// A surface that shows one piece of content at a time and morphs between
// states instead of cutting: new content blurs and shrinks the old away and
// grows in while the surface springs from the old content's size to the
// new one's; when the content goes, the surface shrinks back to its seed
// and fades; when content comes back, it grows out of the seed.
//
//   MorphSurface {
//       surfaceId: alert.pillId            // undefined or null: nothing shown
//       fill: MorphFill.Glass
//       seed: Qt.size(56, 28)
//       anchor: Qt.AlignTop | Qt.AlignHCenter
//       delegate: Component {
//           Label { required property var surfaceId; text: alert.title(surfaceId); padding: 10 }
//       }
//       onHidden: alert.pillDidHide()
//   }
//
// The delegate is built once per shown identifier, with that identifier as
// its root's `surfaceId` (which the root must declare), and laid out at its
// implicit size. Black surfaces show their content in a dark palette;
// `contentDark` says whether the content stands on a dark surface.
//
// Glass: a tray panel cannot read what lies behind its window, so glass is
// drawn as a translucent tint of the colour scheme with a fine border in the
// surface's outline. Outside the software renderer the content is clipped to
// the outline; with it, to the surface's rectangle.
Item {
    id: root

    property var surfaceId: undefined
    // Radius of the free corners; undefined for round ends.
    property var cornerRadius: undefined
    property int fill: MorphFill.Glass
    property morphTiming timing
    property size seed: Qt.size(56, 28)
    property bool seedIsSolid: false
    // 0: natural size, centred. Otherwise the surface fills its parent and
    // sits at this alignment, growing out of it.
    property int anchor: 0
    property int joinedEdge: Edge.None
    property Component delegate
    // The surrounding colour scheme.
    property bool darkMode: palette.window.hslLightness < 0.5

    readonly property bool presented: controller.presented
    readonly property bool contentDark: controller.contentDark
    readonly property Item surface: frame
    readonly property Item currentContent: internal.current ? internal.current.item : null
    readonly property alias controller: controller

    signal shown(var surfaceId)
    signal hidden()

    implicitWidth: frame.width
    implicitHeight: frame.height
    anchors.fill: anchor !== 0 && parent ? parent : undefined

    MorphSurfaceController {
        id: controller
        surfaceId: root.surfaceId
        cornerRadius: root.cornerRadius
        fill: root.fill
        timing: root.timing
        seed: root.seed
        seedIsSolid: root.seedIsSolid
        darkMode: root.darkMode
        reducedMotion: Motion.reducedMotion

        onShown: surfaceId => root.shown(surfaceId)
        onHidden: root.hidden()
        onPhaseStarted: (token, showing, delayMs, completionMs) => {
            settle.stop()
            settle.token = token
            settleWait.duration = completionMs
            settle.start()
        }
        onSurfaceIdChanged: internal.showContent()
    }

    // Reports the end of the latest show or hide.
    SequentialAnimation {
        id: settle
        property var token
        PauseAnimation { id: settleWait }
        ScriptAction { script: controller.complete(settle.token) }
    }

    // The animated geometry and fades.
    component Morph: Behavior {
        enabled: controller.resizeAnimated
        PropertyAnimation {
            duration: controller.resizeMotion.durationMs
            easing: controller.resizeMotion.easing
        }
    }
    QtObject {
        id: geometry
        property real width: controller.currentSize.width
        property real height: controller.currentSize.height
        property real radius: controller.shapeCornerRadius
        property real glassWidth: controller.glassSize.width
        property real glassHeight: controller.glassSize.height
        property real glassRadius: controller.glassCornerRadius
        Morph on width {}
        Morph on height {}
        Morph on radius {}
        Morph on glassWidth {}
        Morph on glassHeight {}
        Morph on glassRadius {}

        // 1 while something is shown, else 0.
        property real presence: controller.presented ? 1 : 0
        Behavior on presence {
            enabled: controller.fadeAnimated
            PropertyAnimation {
                duration: controller.fadeMotion.durationMs
                easing: controller.fadeMotion.easing
            }
        }
        // 1 for black, 0 for glass.
        property real black: root.fill === MorphFill.Black ? 1 : 0
        Behavior on black {
            PropertyAnimation {
                duration: controller.fillMotion.durationMs
                easing: controller.fillMotion.easing
            }
        }
    }

    Item {
        id: frame
        objectName: "morphSurfaceFrame"
        width: geometry.width
        height: geometry.height
        x: (root.anchor & Qt.AlignLeft) ? 0
            : (root.anchor & Qt.AlignRight) ? root.width - width : (root.width - width) / 2
        y: (root.anchor & Qt.AlignTop) ? 0
            : (root.anchor & Qt.AlignBottom) ? root.height - height : (root.height - height) / 2

        // Room around the surface for the flares of a joined edge.
        readonly property real overhang: Math.max(geometry.radius, geometry.glassRadius) * 0.5 + 2

        MorphShape {
            id: glass
            objectName: "morphSurfaceGlass"
            inset: frame.overhang
            x: (frame.width - geometry.glassWidth) / 2 - inset
            y: (frame.height - geometry.glassHeight) / 2 - inset
            width: geometry.glassWidth + 2 * inset
            height: geometry.glassHeight + 2 * inset
            cornerRadius: geometry.glassRadius
            // The seed's glass is a plain capsule.
            joinedEdge: controller.glassIdentity === 0 ? Edge.None : root.joinedEdge
            color: root.darkMode ? Qt.rgba(0.15, 0.15, 0.17, 0.78) : Qt.rgba(0.98, 0.98, 0.99, 0.8)
            borderColor: root.darkMode ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
            borderWidth: 1
            opacity: (1 - geometry.black) * geometry.presence
            visible: opacity > 0
        }

        MorphShape {
            id: background
            objectName: "morphSurfaceBackground"
            inset: frame.overhang
            x: -inset
            y: -inset
            width: frame.width + 2 * inset
            height: frame.height + 2 * inset
            cornerRadius: geometry.radius
            joinedEdge: root.joinedEdge
            color: "black"
            opacity: geometry.black * geometry.presence
            visible: opacity > 0
        }

        // The outline as a mask and as the area that takes the pointer.
        MorphShape {
            id: outline
            inset: frame.overhang
            x: -inset
            y: -inset
            width: frame.width + 2 * inset
            height: frame.height + 2 * inset
            cornerRadius: geometry.radius
            joinedEdge: root.joinedEdge
            color: "white"
            visible: false
        }

        Item {
            id: contentLayer
            objectName: "morphSurfaceContent"
            anchors.fill: parent
            clip: true
            containmentMask: outline
            enabled: controller.presented
            Accessible.ignored: !controller.presented

            palette.window: controller.fill === MorphFill.Black ? "black" : root.palette.window
            palette.windowText: controller.fill === MorphFill.Black ? "white" : root.palette.windowText
            palette.text: controller.fill === MorphFill.Black ? "white" : root.palette.text
            palette.buttonText: controller.fill === MorphFill.Black ? "white" : root.palette.buttonText
            palette.button: controller.fill === MorphFill.Black ? "#2a2a2c" : root.palette.button
            palette.placeholderText: controller.fill === MorphFill.Black ? "#8e8e93" : root.palette.placeholderText

            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: OpacityMask {
                maskSource: ShaderEffectSource {
                    sourceItem: outline
                    sourceRect: Qt.rect(outline.inset, outline.inset, frame.width, frame.height)
                    hideSource: true
                }
            }
        }
    }

    // One shown identifier's content: it waits, then comes in; it goes out
    // and destroys itself.
    component ContentHolder: EffectBox {
        id: holder
        property var surfaceId
        property Item item: null
        property bool leaving: false
        // The look at the start and at the end of the running transition,
        // and how far it is (0 to 1).
        property real fromBlur: 0
        property real fromScale: 1
        property real fromOpacity: 1
        property real toBlur: 0
        property real toScale: 1
        property real toOpacity: 1
        property real t: 1

        readonly property size idealSize: item ? Qt.size(item.implicitWidth, item.implicitHeight) : Qt.size(0, 0)
        onIdealSizeChanged: if (!leaving && item) controller.measure(idealSize, surfaceId)

        width: idealSize.width
        height: idealSize.height
        x: (contentLayer.width - width) / 2
        y: (contentLayer.height - height) / 2
        blur: fromBlur + (toBlur - fromBlur) * t
        contentScale: fromScale + (toScale - fromScale) * t
        contentOpacity: fromOpacity + (toOpacity - fromOpacity) * t

        function run(start, end, motion, delayMs) {
            entering.stop()
            fromBlur = start.blur
            fromScale = start.scale
            fromOpacity = start.opacity
            toBlur = end.blur
            toScale = end.scale
            toOpacity = end.opacity
            t = 0
            wait.duration = delayMs
            move.duration = motion.durationMs
            move.easing = motion.easing
            entering.start()
        }
        function enter() {
            run(controller.contentInStart, ViewEffects.blurRise(1), controller.contentInMotion,
                controller.contentInDelayMs)
        }
        function leave() {
            leaving = true
            // From wherever an entrance got to.
            const now = ViewEffects.blurRise(1)
            now.blur = blur
            now.scale = contentScale
            now.opacity = contentOpacity
            run(now, controller.contentOutEnd, controller.contentOutMotion, 0)
        }

        SequentialAnimation {
            id: entering
            PauseAnimation { id: wait }
            NumberAnimation { id: move; target: holder; property: "t"; from: 0; to: 1 }
            ScriptAction { script: if (holder.leaving) holder.destroy() }
        }
    }
    Component {
        id: holderComponent
        ContentHolder {}
    }

    QtObject {
        id: internal
        property ContentHolder current: null
        property bool completed: false
        property bool appeared: false

        function showContent() {
            if (!completed) return
            if (current) {
                current.leave()
                current = null
            }
            if (!controller.presented || !root.delegate) return
            const holder = holderComponent.createObject(contentLayer, { surfaceId: controller.surfaceId })
            const item = root.delegate.createObject(holder.body, { surfaceId: controller.surfaceId })
            if (!item) {
                holder.destroy()
                return
            }
            holder.item = item
            current = holder
            // Content there from the start is simply there; later content
            // comes in with the content transition.
            if (appeared) holder.enter()
        }
    }

    Component.onCompleted: {
        internal.completed = true
        internal.showContent()
        internal.appeared = true
        controller.appear()
    }
    Component.onDestruction: controller.disappear()
}
