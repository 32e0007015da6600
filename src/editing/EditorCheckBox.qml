import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// The editors' checkbox: a small rounded box, filled with the accent
// colour and ticked while checked. Its own label is not drawn (the form
// row names it); it is the accessible name. Space toggles it.
T.CheckBox {
    id: control

    property QuickEntryColors colors

    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onToggleAction: AccessiblePress.click(control)
    Accessible.onPressAction: AccessiblePress.click(control)
    implicitWidth: 16
    implicitHeight: 16
    padding: 0

    indicator: Rectangle {
        x: 1
        y: 1
        width: 14
        height: 14
        radius: 4
        antialiasing: true
        color: control.checked ? (control.colors ? control.colors.accent : "#007aff") : "transparent"
        border.width: control.checked ? 0 : 1
        border.color: control.colors ? control.colors.tertiary : "gray"

        Glyph {
            anchors.centerIn: parent
            width: 9
            height: 9
            weight: 0.2
            name: "checkmark"
            color: "white"
            visible: control.checked
        }
    }
    contentItem: Item {}

    FocusRing { shapeRadius: 5 }
}
