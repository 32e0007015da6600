import QtQuick
import QtQuick.Controls
import Quillet.Kit

// A small borderless button of the settings header that shows a symbol:
// Back, Forward.
AbstractButton {
    id: root

    property string systemImage
    property bool dark: false

    implicitWidth: 28
    implicitHeight: 28
    padding: 0
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: AccessiblePress.click(root)

    SettingsPalette { id: colours; dark: root.dark }

    background: Rectangle {
        radius: 6
        color: root.enabled && (root.hovered || root.pressed) ? colours.hover : "transparent"
    }
    contentItem: Item {
        Glyph {
            anchors.centerIn: parent
            width: 12
            height: 12
            name: root.systemImage
            color: root.enabled ? colours.primaryText : colours.disabledText
            Accessible.ignored: true
        }
    }
}
