import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// The onboarding screens' push button: `prominent` fills it with the
// accent colour and writes white on it; otherwise it is bordered, a light
// fill with the text colour. `large` makes it taller for a screen's one
// finishing button.
T.Button {
    id: control

    property bool prominent: false
    property bool large: false
    property color accent: "#e8594f"
    property bool dark: false

    implicitWidth: Math.max(large ? 160 : 60, label.implicitWidth + (large ? 40 : 24))
    implicitHeight: large ? 36 : 26
    opacity: enabled ? 1 : 0.45
    Accessible.onPressAction: AccessiblePress.click(control)

    background: Rectangle {
        radius: control.large ? 9 : 6
        color: control.prominent ? control.accent
                                 : (control.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.06))
        border.width: control.prominent ? 0 : 1
        border.color: control.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.12)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.prominent ? "black" : (control.dark ? "white" : "black")
            opacity: control.pressed ? 0.12 : 0
        }
    }
    contentItem: Text {
        id: label
        text: control.text
        textFormat: Text.PlainText
        color: control.prominent ? "white" : (control.dark ? "#f2f2f7" : "#1c1c1e")
        font.pixelSize: control.large ? 15 : 13
        font.weight: control.prominent ? Font.DemiBold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideNone
    }
}
