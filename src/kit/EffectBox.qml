import QtQuick
import Qt5Compat.GraphicalEffects

// Draws its content blurred, scaled about its centre, faded and moved, in
// that order, without changing its layout: the box keeps its place and size
// (the implicit size of its first child), only the drawing changes.
//
// The blur needs a hardware scene graph; with the software renderer the
// content is drawn sharp (everything else still applies).
Item {
    id: root

    // Blur radius in points; it spreads past the content's edges.
    property real blur: 0
    property real contentScale: 1
    property real contentOpacity: 1
    property real offsetX: 0
    property real offsetY: 0

    default property alias content: body.data
    readonly property Item body: body

    // Whether the blur is drawn at all: not for radii too small to see, and
    // not on the software renderer, which has no shader effects.
    readonly property bool drawsBlur: blur > 0.05 && GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: body.children.length > 0 ? body.children[0].implicitWidth : 0
    implicitHeight: body.children.length > 0 ? body.children[0].implicitHeight : 0

    Item {
        id: body
        width: root.width
        height: root.height
        opacity: root.contentOpacity
        transform: [
            Scale {
                origin.x: body.width / 2
                origin.y: body.height / 2
                xScale: root.contentScale
                yScale: root.contentScale
            },
            Translate {
                x: root.offsetX
                y: root.offsetY
            }
        ]
        layer.enabled: root.drawsBlur
        layer.smooth: true
        layer.effect: FastBlur {
            // The kit's radius r stands for a Gaussian of deviation r / 2,
            // which FastBlur draws at about four times the deviation.
            radius: Math.min(64, 2 * root.blur)
            transparentBorder: true
        }
    }
}
