import QtQuick

// A block of the panel painted with one of the theme's surfaces: the
// surface's colour with square top corners (or the window's rounding when
// the block touches the panel's top) and bottom corners of
// `bottomCornerRadius`. Its content is drawn in the surface's scheme: the
// palette turns dark on a dark surface even when the panel is light. An
// unpainted surface fills nothing and keeps the surrounding scheme.
//
//   PanelSurface { painted: state.hasListSurface; color: state.listColor; dark: state.listDark }
Item {
    id: root

    property bool painted: false
    property color color: "transparent"
    // The scheme of the content; without a surface, the surrounding one.
    property bool dark: false
    property real topCornerRadius: 0
    property real bottomCornerRadius: 0

    default property alias content: body.data

    palette.window: dark ? "#1f1f22" : "#f2f2f4"
    palette.windowText: dark ? "#f5f5f7" : "#1d1d1f"
    palette.base: dark ? "#2a2a2d" : "#ffffff"
    palette.text: dark ? "#f5f5f7" : "#1d1d1f"
    palette.button: dark ? "#3a3a3d" : "#ffffff"
    palette.buttonText: dark ? "#f5f5f7" : "#1d1d1f"
    palette.placeholderText: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.3)
    palette.highlight: dark ? "#0a84ff" : "#007aff"
    palette.highlightedText: "#ffffff"
    palette.toolTipBase: dark ? "#2c2c2e" : "#ffffff"
    palette.toolTipText: dark ? "#f5f5f7" : "#1d1d1f"

    // Three rectangles make the two pairs of corners: the upper one carries
    // the top radius, the lower one the bottom radius, and a square middle
    // covers the inner corners of both.
    Item {
        anchors.fill: parent
        visible: root.painted
        Rectangle {
            width: parent.width
            height: Math.max(0, parent.height - root.bottomCornerRadius)
            radius: root.topCornerRadius
            color: root.color
            antialiasing: root.topCornerRadius > 0
        }
        Rectangle {
            y: root.topCornerRadius
            width: parent.width
            height: Math.max(0, parent.height - root.topCornerRadius)
            radius: root.bottomCornerRadius
            color: root.color
            antialiasing: root.bottomCornerRadius > 0
        }
        Rectangle {
            y: root.topCornerRadius
            width: parent.width
            height: Math.max(0, parent.height - root.topCornerRadius - root.bottomCornerRadius)
            color: root.color
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
