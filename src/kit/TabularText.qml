import QtQuick
import Quillet.Kit

// One line of plain text whose digits stand in cells of one width, so that
// numbers in a column line up ("11:11" as wide as "10:00") whatever the
// font's own digits do (TabularDigits). Where the font's digits are equal
// already it is one plain text. To assistive technologies it is one text.
//
//   TabularText { text: "9:05 AM"; font.pixelSize: 12; horizontalAlignment: Text.AlignRight }
Item {
    id: root

    property string text
    property font font
    property color color: palette.windowText
    // Text.AlignLeft, Text.AlignRight or Text.AlignHCenter, within `width`.
    property int horizontalAlignment: Text.AlignLeft
    // How far the line may shrink to fit `width` before it is cut (1: not
    // at all).
    property real minimumScale: 1

    readonly property var layout: TabularDigits.layout(text, font)
    // The line's width at its own size.
    readonly property real contentWidth: layout.width
    readonly property real fitScale: width > 0 && contentWidth > width ? Math.max(minimumScale, width / contentWidth) : 1

    implicitWidth: contentWidth
    // As tall as a Text of the font, whose lines take whole pixels.
    implicitHeight: Math.ceil(metrics.height)
    clip: contentWidth * fitScale > width + 0.5

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: root.font
    }

    Item {
        objectName: "tabularLine"
        width: root.contentWidth
        height: root.implicitHeight
        x: root.horizontalAlignment === Text.AlignRight ? root.width - width
         : root.horizontalAlignment === Text.AlignHCenter ? (root.width - width) / 2
         : 0
        scale: root.fitScale
        transformOrigin: root.horizontalAlignment === Text.AlignRight ? Item.Right
                       : root.horizontalAlignment === Text.AlignHCenter ? Item.Center
                       : Item.Left

        Repeater {
            model: root.layout.runs
            Text {
                required property var modelData
                x: modelData.x
                width: modelData.width
                text: modelData.text
                textFormat: Text.PlainText
                horizontalAlignment: modelData.digit ? Text.AlignHCenter : Text.AlignLeft
                font: root.font
                color: root.color
                Accessible.ignored: true
            }
        }
    }
}
