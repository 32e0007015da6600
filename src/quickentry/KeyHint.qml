import QtQuick
import Quillet.Kit

// A label with a key cap: "Add" and the Return key's symbol.
Row {
    id: hint

    property string label
    property string key: "return"
    property QuickEntryColors colors

    spacing: 3

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: hint.label
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: hint.colors ? hint.colors.tertiary : "gray"
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: keyGlyph.width + 6
        height: keyGlyph.height + 2
        radius: 3
        color: hint.colors ? hint.colors.fill(3) : "#ddd"
        Glyph {
            id: keyGlyph
            anchors.centerIn: parent
            name: hint.key
            width: 9; height: 9
            weight: 0.16
            color: hint.colors ? hint.colors.tertiary : "gray"
        }
    }
}
