import QtQuick
import Quillet.Kit
import Quillet.Editing

// The time chip's editable field: the segments of a TimeField in the
// locale's order, the focused one marked while the field has the keyboard.
// Up and Down step it, digits and the day period's letters type it, Left
// and Right move between segments; leaving the field writes what was typed.
Item {
    id: root

    // A TimeField.
    property TimeField field
    property QuickEntryColors colors

    activeFocusOnTab: true
    implicitWidth: row.implicitWidth
    implicitHeight: 22

    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("Time")
    Accessible.description: field ? field.text : ""

    onActiveFocusChanged: if (!activeFocus && field) field.commit()

    Keys.onPressed: (event) => {
        if (!root.field) return
        switch (event.key) {
        case Qt.Key_Up: event.accepted = root.field.step(1); return
        case Qt.Key_Down: event.accepted = root.field.step(-1); return
        case Qt.Key_Left: event.accepted = root.field.moveFocus(-1); return
        case Qt.Key_Right: event.accepted = root.field.moveFocus(1); return
        case Qt.Key_Backspace: event.accepted = root.field.backspace(); return
        }
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return
        if (event.text.length === 1) event.accepted = root.field.type(event.text)
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: root.field ? root.field.parts : []
            Item {
                id: part
                required property var modelData
                readonly property bool segment: modelData.segment >= 0
                readonly property bool focused: segment && root.activeFocus
                                                && root.field.focusedSegment === modelData.segment
                implicitWidth: label.implicitWidth + (segment ? 2 : 0)
                implicitHeight: 20

                Rectangle {
                    anchors.fill: parent
                    radius: 3
                    visible: part.focused
                    color: root.colors ? root.colors.accent : palette.highlight
                }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: part.modelData.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: part.focused ? "white" : palette.windowText
                }
                // A click puts the keyboard on the segment (the field as a
                // whole is the accessible element: it is typed into).
                TapHandler {
                    enabled: part.segment
                    onTapped: {
                        root.forceActiveFocus()
                        root.field.focusedSegment = part.modelData.segment
                    }
                }
            }
        }
    }
}
