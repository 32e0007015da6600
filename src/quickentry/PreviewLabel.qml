import QtQuick

// One detail row of the draft's card: a small symbol in a 12-point column,
// then the text on one line.
Row {
    id: label

    property string glyph
    property string text
    property QtObject colors
    property int maximumLineCount: 1

    spacing: 5

    Item {
        width: 12
        height: Math.max(10, labelText.height)
        Glyph {
            anchors.centerIn: parent
            width: 10; height: 10
            name: label.glyph
            color: label.colors ? label.colors.secondary : "gray"
        }
    }
    Text {
        id: labelText
        width: label.width - 17
        text: label.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: label.colors ? label.colors.secondary : "gray"
        elide: Text.ElideRight
        maximumLineCount: label.maximumLineCount
        wrapMode: Text.NoWrap
    }
}
