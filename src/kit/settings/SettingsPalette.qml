import QtQuick

// The colours of the settings window and the kit's form, light or dark as
// `dark` says (bound to the desktop's appearance by the window's root).
QtObject {
    property bool dark: false

    readonly property color windowBackground: dark ? "#29292b" : "#f2f2f4"
    readonly property color sidebarBackground: dark ? "#222224" : "#e7e7ea"
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color disabledText: dark ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.25)
    readonly property color sectionFill: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.62)
    readonly property color sectionBorder: dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.07)
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color rowSeparator: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    readonly property color selectedText: "white"
    readonly property color hover: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
    // The primary hierarchical style at 6 % and 10 %: the tiles' fill and edge.
    readonly property color tileFill: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
    readonly property color tileBorder: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
}
