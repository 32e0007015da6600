import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quillet.Kit

// A button whose content shrinks a little while it is pressed; under
// reduced motion it dims instead of shrinking. It has no background of its
// own: give it a `contentItem`, or a text and icon.
T.Button {
    id: control

    // The size of the content while pressed.
    property real pressedScale: 0.96
    readonly property bool reduced: Motion.reducedMotion

    scale: pressed && !reduced ? pressedScale : 1
    opacity: pressed && reduced ? 0.7 : 1
    Behavior on scale {
        PresetAnimation { motion: Motion.press; reducible: false }
    }
    Behavior on opacity {
        PresetAnimation { motion: Motion.press; reducible: false }
    }

    Accessible.onPressAction: AccessiblePress.click(control)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0
    spacing: 6

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.palette.windowText
    }
    background: null
}
