import QtQuick

// The panel's colours, taken from the palette that the panel theme sets:
// the text levels, the fill levels, the tint and the error red. The quick
// entry and the editors draw their controls and menus with them.
QtObject {
    id: colors

    property color text: "black"
    property color window: "white"

    readonly property bool dark: window.hslLightness < 0.5
    readonly property color primary: Qt.rgba(text.r, text.g, text.b, 0.85)
    readonly property color secondary: Qt.rgba(text.r, text.g, text.b, 0.5)
    readonly property color tertiary: Qt.rgba(text.r, text.g, text.b, 0.26)
    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color menuSurface: dark ? "#2c2c2e" : "#fbfbfd"
    readonly property color menuHighlight: accent
    // The draft card's surface over the window, for symbols with holes.
    readonly property color cardSurface: Qt.tint(window, fill(5))

    // The overlay fill at its five levels (1 base … 4 quaternary, 5 quinary).
    function fill(level) {
        const light = [0.20, 0.16, 0.12, 0.08, 0.05]
        const darker = [0.36, 0.32, 0.24, 0.18, 0.10]
        return Qt.rgba(0.47, 0.47, 0.5, (dark ? darker : light)[level - 1])
    }
}
