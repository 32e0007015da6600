import QtQuick
import Quillet.Kit
import Quillet.Kit.Spare

// A number that rolls its changed digits into place instead of swapping
// the whole text: up as the value grows, down as it falls, with the kit's
// standard motion; under reduced motion the changed digits cross-fade over
// 0.15 s. Digits stand in cells of one width. To assistive technologies it
// is one text.
//
//   RollingNumber { value: unread; wholeNumber: true; font.pixelSize: 20 }
Item {
    id: root

    property real value
    // True: no fraction digits (a count). False: up to six, as needed.
    property bool wholeNumber: false
    // A locale such as "de_DE"; empty for the user's.
    property string localeId: ""
    property font font
    property color color: palette.windowText
    readonly property string text: digits.text

    // Rows made after the first layout are slots the number grew by: they
    // roll in.
    property bool _ready: false
    readonly property motionAnimation _motion: Motion.resolve(Motion.standard, Motion.reducedMotion)

    implicitWidth: digits.contentWidth
    implicitHeight: Math.ceil(metrics.height)
    clip: true

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Component.onCompleted: Qt.callLater(() => root._ready = true)

    RollingNumberModel {
        id: digits
        value: root.value
        wholeNumber: root.wholeNumber
        localeId: root.localeId
        font: root.font
    }

    FontMetrics {
        id: metrics
        font: root.font
    }

    Repeater {
        model: digits
        delegate: Item {
            id: cell
            objectName: "rollingCell"

            required property string character
            // { previous, direction, generation }, changed all at once.
            required property var change
            required property real cellX
            required property real cellWidth

            // 0 as a roll starts, 1 when the new character stands in place.
            property real progress: 1
            // Which way the roll under way goes (the row may change again
            // before it ends).
            property int rolling: 0
            property string leaving: ""
            // The change last rolled (or there at the start).
            property int rolledGeneration: -1

            x: cellX
            width: cellWidth
            height: root.height

            Behavior on x {
                enabled: root._ready
                PresetAnimation { motion: Motion.standard }
            }

            function roll() {
                rolledGeneration = change.generation
                leaving = change.previous
                rolling = change.direction
                progress = 0
                settle.restart()
            }
            onChangeChanged: if (root._ready && change.generation !== rolledGeneration) roll()
            Component.onCompleted: {
                if (root._ready && change.direction !== 0) roll()
                else rolledGeneration = change.generation
            }

            NumberAnimation {
                id: settle
                target: cell
                property: "progress"
                to: 1
                duration: Motion.suspended ? 0 : root._motion.durationMs
                easing: root._motion.easing
            }

            Text {
                objectName: "rollingLeaving"
                width: cell.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.leaving
                textFormat: Text.PlainText
                font: root.font
                color: root.color
                visible: cell.progress < 1
                y: Motion.reducedMotion ? 0 : -cell.rolling * cell.height * cell.progress
                opacity: Motion.reducedMotion ? 1 - cell.progress : 1
                Accessible.ignored: true
            }
            Text {
                objectName: "rollingShown"
                width: cell.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.character
                textFormat: Text.PlainText
                font: root.font
                color: root.color
                y: Motion.reducedMotion ? 0 : cell.rolling * cell.height * (1 - cell.progress)
                opacity: Motion.reducedMotion ? cell.progress : 1
                Accessible.ignored: true
            }
        }
    }
}
