import QtQuick

// One of the program's drawn symbols, made from the `Glyph` component the
// screen is given, at the item's size.
//
//   DrawnSymbol { glyph: root.glyph; name: "chevron.down"; color: "gray"; width: 10; height: 10 }
Loader {
    id: root

    property Component glyph
    property string name
    property color color: "black"

    sourceComponent: glyph
    Accessible.ignored: true
    onLoaded: {
        item.anchors.fill = root
        item.name = Qt.binding(() => root.name)
        item.color = Qt.binding(() => root.color)
    }
}
