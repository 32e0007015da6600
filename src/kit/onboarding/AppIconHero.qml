import QtQuick
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding

// The icon of a hero at `size`, in a frame 80 wider and 40 taller that
// leaves room for its pulse and shadows. Every change of `celebration`
// plays the pulse once (not under reduced motion, and not when the view
// first appears). The program's icon and images overflow the square by
// 0.11 × the size on every side; a symbol stands on a tile of the tint.
Item {
    id: root

    property HeroArtwork artwork
    property int celebration: 0
    property real size: 96
    readonly property bool isSymbol: artwork !== null && artwork.iconKind === "symbol"

    implicitWidth: size + 80
    implicitHeight: size + 40
    Accessible.ignored: true

    HeroPulse {
        id: pulse
        reduceMotion: Motion.reducedMotion
    }
    NumberAnimation {
        id: pulseRun
        target: pulse
        property: "time"
        from: 0
        to: pulse.durationMs / 1000
        duration: pulse.durationMs
    }
    onCelebrationChanged: pulseRun.restart()

    Item {
        id: framed
        objectName: "heroIconFrame"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        transform: Scale {
            origin.x: framed.width / 2
            origin.y: framed.height / 2
            xScale: pulse.scale
            yScale: pulse.scale
        }

        HeroIconImage {
            objectName: "heroIconImage"
            visible: !root.isSymbol
            anchors.centerIn: parent
            width: 1.22 * root.size
            height: width
            artwork: root.artwork
        }

        Item {
            visible: root.isSymbol
            anchors.fill: parent

            Rectangle {
                id: tile
                objectName: "heroTile"
                anchors.fill: parent
                radius: 0.225 * root.size
                property color tint: root.artwork ? root.artwork.tint : "gray"
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.lighter(tile.tint, 1.18) }
                    GradientStop { position: 1; color: tile.tint }
                }
                MotionBehavior on tint { motion: Motion.standard }
            }
            Glyph {
                Accessible.ignored: true
                anchors.centerIn: parent
                width: 0.46 * root.size
                height: width
                name: root.artwork ? root.artwork.symbol : ""
                color: "white"
            }
            // The light falling on the tile's top, and its bright rim.
            Rectangle {
                anchors.fill: parent
                radius: tile.radius
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.3) }
                    GradientStop { position: 0.6; color: Qt.rgba(1, 1, 1, 0) }
                }
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.3)
            }
        }
    }
}
