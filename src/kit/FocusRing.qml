import QtQuick

// The ring that shows which control holds the keyboard focus: 2 points of
// the platform's focus colour (the palette's highlight) around the
// control's own shape, shown only while the focus came from the keyboard
// (Tab, Backtab or a shortcut), never after a click. It is a child of the
// control; `shapeRadius` is the radius of the control's corners (half its
// height for a capsule).
//
//   T.Button { id: control; FocusRing { shapeRadius: 7 } }
Rectangle {
    readonly property Item control: parent
    property real shapeRadius: 0
    readonly property real lineWidth: 2

    objectName: "focusRing"
    // Just outside the shape, so that it covers none of the control.
    x: -lineWidth
    y: -lineWidth
    width: control ? control.width + 2 * lineWidth : 0
    height: control ? control.height + 2 * lineWidth : 0
    radius: shapeRadius + lineWidth
    z: 10
    color: "transparent"
    border.width: lineWidth
    border.color: palette.highlight
    antialiasing: true
    visible: control !== null && control.visualFocus === true
}
