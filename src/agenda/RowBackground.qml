import QtQuick
import Quillet.Kit

// The rounded background of an agenda row and of the overdue group's
// header: a hover fill, the highlight's accent fill and, with increased
// contrast, an accent outline. The layers always stay in place and change by
// opacity, eased with the highlight motion (also under reduced motion).
Item {
    id: root

    property bool isHighlighted: false
    property bool isHovered: false
    property bool increasedContrast: false
    property color accent: palette.highlight
    readonly property bool dark: palette.window.hslLightness < 0.5

    // A highlighted row never shows the hover fill.
    readonly property real hoverOpacity: isHovered && !isHighlighted ? 0.45 : 0
    readonly property real highlightOpacity: isHighlighted ? 1 : 0

    MorphShape {
        objectName: "rowHoverFill"
        anchors.fill: parent
        cornerRadius: 8
        // The secondary system fill.
        color: Qt.rgba(0.47, 0.47, 0.5, root.dark ? 0.32 : 0.16)
        opacity: root.hoverOpacity
        visible: opacity > 0
        Behavior on opacity { PresetAnimation { motion: Motion.highlight; reducible: false } }
    }
    MorphShape {
        objectName: "rowHighlightFill"
        anchors.fill: parent
        cornerRadius: 8
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.2)
        opacity: root.highlightOpacity
        visible: opacity > 0
        Behavior on opacity { PresetAnimation { motion: Motion.highlight; reducible: false } }
    }
    Loader {
        anchors.fill: parent
        active: root.increasedContrast
        sourceComponent: MorphShape {
            objectName: "rowHighlightOutline"
            cornerRadius: 8
            color: "transparent"
            borderColor: root.accent
            borderWidth: 1
            opacity: root.highlightOpacity
            visible: opacity > 0
            Behavior on opacity { PresetAnimation { motion: Motion.highlight; reducible: false } }
        }
    }
}
