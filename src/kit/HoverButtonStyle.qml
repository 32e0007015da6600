import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quillet.Kit

// The small borderless button of the panel: quiet secondary content 24
// points high with 7 points on either side, a soft rounded highlight while
// the pointer is over it and a full one while it is pressed. The whole
// frame, padding included, takes the pointer and clicks.
//
//   HoverButtonStyle { text: qsTr("Today"); onClicked: model.goToToday() }
//   HoverButtonStyle { icon.name: "go-next"; display: AbstractButton.IconOnly }
T.Button {
    id: control

    readonly property bool dark: palette.window.hslLightness < 0.5
    // The secondary foreground of the surrounding text colour.
    readonly property color foreground: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                palette.windowText.b, 0.55)
    // The highlight behind the content: full while pressed, else the hover
    // part, which alone is animated.
    readonly property real highlightOpacity: pressed ? 1 : hoverHighlight
    property real hoverHighlight: hovered ? 0.55 : 0
    Behavior on hoverHighlight {
        PresetAnimation { motion: Motion.highlight; reducible: false }
    }

    hoverEnabled: true
    Accessible.onPressAction: AccessiblePress.click(control)
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 24
    padding: 0
    leftPadding: 7
    rightPadding: 7
    spacing: 4
    icon.width: 14
    icon.height: 14
    icon.color: foreground

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.foreground
    }

    FocusRing { shapeRadius: 7 }

    // A rounded rectangle with continuous corners, drawn only while seen.
    background: MorphShape {
        objectName: "hoverHighlight"
        cornerRadius: 7
        // The secondary system fill.
        color: Qt.rgba(0.47, 0.47, 0.5, control.dark ? 0.32 : 0.16)
        opacity: control.highlightOpacity
        visible: opacity > 0
    }
}
