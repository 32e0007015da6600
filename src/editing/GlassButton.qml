import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quillet.Kit

// The panel's glass button: a capsule of frosted tint with the text in the
// surrounding text colour (red for a destructive action), or filled with the
// accent colour when `prominent`. Small (22 high, 12 px text) or large (30
// high, 13 px text).
//
//   GlassButton { text: "Undo"; onClicked: … }
//   GlassButton { text: "Delete"; destructive: true }
//   GlassButton { text: "Allow Calendar Access"; prominent: true; large: true }
//   GlassButton { text: "Join Zoom"; symbol: "video.fill"; tint: "#3478f6"; prominent: true }
T.Button {
    id: control

    property bool destructive: false
    property bool prominent: false
    property bool large: false
    // A prominent button's fill; the accent colour unless given.
    property color tint: accent
    // A Glyph's name, drawn before the text; none when empty.
    property string symbol: ""

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    readonly property color ink: palette.windowText

    hoverEnabled: true
    // A click leaves the keyboard where it was (the quick-entry field under
    // the question bar and the toast); Tab still reaches the button.
    focusPolicy: Qt.TabFocus
    Accessible.onPressAction: AccessiblePress.click(control)
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: large ? 30 : 22
    leftPadding: large ? 16 : 10
    rightPadding: leftPadding
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: large ? 13 : 12
    font.weight: Font.Medium
    opacity: enabled ? 1 : 0.45

    readonly property color labelColor: prominent ? "#ffffff" : destructive ? red : ink

    contentItem: Item {
        implicitWidth: label.implicitWidth + (glyph.visible ? glyph.width + 6 : 0)
        implicitHeight: label.implicitHeight
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 6
            Glyph {
                id: glyph
                visible: control.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.round(control.font.pixelSize * 1.15)
                height: width
                name: control.symbol
                color: control.labelColor
            }
            Text {
                id: label
                objectName: "glassButtonLabel"
                width: Math.min(implicitWidth, parent.parent.width - (glyph.visible ? glyph.width + 6 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                elide: Text.ElideRight
                color: control.labelColor
            }
        }
    }

    background: Rectangle {
        implicitWidth: control.large ? 80 : 48
        radius: height / 2
        antialiasing: true
        color: {
            const lift = control.pressed ? 0.1 : control.hovered ? 0.05 : 0
            if (control.prominent)
                return Qt.darker(control.tint, 1 + lift * 2)
            const i = control.ink
            return Qt.rgba(i.r, i.g, i.b, (control.dark ? 0.14 : 0.08) + lift)
        }
        border.width: control.prominent ? 0 : 1
        border.color: Qt.rgba(control.ink.r, control.ink.g, control.ink.b, control.dark ? 0.12 : 0.08)
    }
}
