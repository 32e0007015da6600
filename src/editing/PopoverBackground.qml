import QtQuick

// The surface of the chips' popovers: the menus' surface with a hairline
// edge and a soft shadow.
Rectangle {
    readonly property bool dark: palette.window.hslLightness < 0.5

    radius: 10
    antialiasing: true
    color: dark ? "#2c2c2e" : "#fbfbfd"
    border.width: 1
    border.color: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.12)

    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.margins: -2
        anchors.topMargin: 0
        radius: parent.radius + 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0, 0, 0, parent.dark ? 0.35 : 0.07)
        antialiasing: true
    }
}
