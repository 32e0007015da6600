import QtQuick

// The regular glass effect of the panel's floating bars: a rounded
// rectangle of frosted tint with a hairline edge and a soft shadow. The
// content on it keeps the surrounding colour scheme.
Item {
    id: root

    property real radius: 14
    readonly property bool dark: palette.window.hslLightness < 0.5

    // The shadow: two faint rings under the glass.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        anchors.topMargin: 0
        radius: root.radius + 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0, 0, 0, root.dark ? 0.35 : 0.06)
        antialiasing: true
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        antialiasing: true
        color: root.dark ? Qt.rgba(0.17, 0.17, 0.19, 0.96) : Qt.rgba(1, 1, 1, 0.96)
        border.width: 1
        border.color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    }
}
