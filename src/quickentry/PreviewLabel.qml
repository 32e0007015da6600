import QtQuick
import Quillet.Kit

// One detail row of the draft's card: a small symbol in a 12-point column,
// then the text on one line.
Row {
    id: label

    property string glyph
    property string text
    property QuickEntryColors colors
    property int maximumLineCount: 1
    // A new text rises into place and fades in (only fades under reduced
    // motion), as changing figures do.
    property bool animatesChanges: false

    spacing: 5

    Item {
        width: 12
        height: Math.max(10, labelText.height)
        Glyph {
            anchors.centerIn: parent
            width: 10; height: 10
            name: label.glyph
            color: label.colors ? label.colors.secondary : "gray"
            cutColor: label.colors ? label.colors.cardSurface : "white"
        }
    }
    Text {
        id: labelText
        objectName: label.objectName + "Text"
        width: label.width - 17
        text: label.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: label.colors ? label.colors.secondary : "gray"
        elide: Text.ElideRight
        maximumLineCount: label.maximumLineCount
        wrapMode: Text.NoWrap
        property real rise: 0
        transform: Translate { y: labelText.rise }
    }

    Behavior on text {
        enabled: label.animatesChanges
        SequentialAnimation {
            PropertyAction {}
            ParallelAnimation {
                PresetAnimation {
                    target: labelText; property: "opacity"; from: 0.3; to: 1
                    motion: Motion.quick
                }
                PresetAnimation {
                    target: labelText; property: "rise"; from: Motion.reducedMotion ? 0 : 4; to: 0
                    motion: Motion.quick
                }
            }
        }
    }
}
