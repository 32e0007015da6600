import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// The look of the editors' day and time chips: the label in the
// surrounding text colour, 8 points on either side, 22 high, on a rounded
// fill at the tertiary level, or the secondary level while pressed or
// `isActive` (its popover is open). No hover effect. Space and Return
// press it.
T.Button {
    id: control

    property bool isActive: false

    readonly property bool dark: palette.window.hslLightness < 0.5

    focusPolicy: Qt.StrongFocus
    Accessible.onPressAction: AccessiblePress.click(control)
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 22
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 13

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: palette.windowText
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }

    background: MorphShape {
        objectName: "chipFill"
        cornerRadius: 6
        readonly property bool strong: control.isActive || control.pressed
        // The secondary and tertiary system fills.
        color: Qt.rgba(0.47, 0.47, 0.5, strong ? (control.dark ? 0.32 : 0.16) : (control.dark ? 0.24 : 0.12))
    }

    FocusRing { shapeRadius: 6 }
}
