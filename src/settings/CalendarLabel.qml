import QtQuick
import Quillet.Kit.Settings

// The label of a calendar or reminder list in the settings: a 10-wide dot
// of its colour, 8 apart from its title, centred on one line. The title
// comes from other people's accounts: plain text, cut short with an
// ellipsis when the row is too narrow.
Item {
    id: root

    property string title
    property color color
    property bool dark: false
    // Spoken by the control the label names, not by itself.
    property bool spoken: false

    implicitWidth: dot.width + 8 + label.implicitWidth
    implicitHeight: Math.max(dot.height, label.implicitHeight)

    SettingsPalette { id: colours; dark: root.dark }

    Rectangle {
        id: dot
        objectName: "calendarDot"
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 5
        color: root.color
        opacity: root.enabled ? 1 : 0.45
    }
    Text {
        id: label
        objectName: "calendarTitle"
        anchors.verticalCenter: parent.verticalCenter
        x: dot.width + 8
        width: Math.max(0, root.width - x)
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.enabled ? colours.primaryText : colours.disabledText
        font.pixelSize: 13
        Accessible.ignored: !root.spoken
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title
    }
}
