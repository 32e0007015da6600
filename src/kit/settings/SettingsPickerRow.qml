import QtQuick
import QtQuick.Controls
import Quillet.Kit

// A form row with a pop-up menu of choices: the label at the leading side,
// the menu at the trailing side. `choices` are maps {value, title} in the
// menu's order; the menu shows the choice whose value is `selection`, and
// nothing when none has it. Only the user's choice reports `activated` with
// that choice's value: a change of the choices or of the selection reports
// nothing, so a stored value that is no choice stays as it is.
//
// `choices` may be a list model with "value" and "title" roles instead;
// its owner then raises `revision` whenever its rows move or change in
// place, so the menu looks the selection up again. `entry` replaces the
// menu's delegate (for entries that draw more than a title).
SettingsLabeledRow {
    id: root
    labelSpoken: false

    property var choices: []
    property var selection
    property real menuWidth: 160
    property int revision: 0
    property Component entry: null
    signal activated(var value)

    ComboBox {
        id: menu
        objectName: root.objectName !== "" ? root.objectName + "Menu" : ""
        implicitWidth: root.menuWidth
        enabled: root.enabled
        model: root.choices
        textRole: "title"
        valueRole: "value"
        // Read again whenever the choices change (`count` and `revision` say when).
        readonly property int selectedIndex: (root.revision, count > 0 ? indexOfValue(root.selection) : -1)
        currentIndex: selectedIndex
        displayText: currentIndex < 0 ? "" : currentText
        Accessible.name: root.title
        Accessible.description: root.detail
        // A press opens the list, as a click does.
        Accessible.onPressAction: menu.popup.visible ? menu.popup.close() : menu.popup.open()
        onActivated: index => {
            root.activated(valueAt(index))
            currentIndex = Qt.binding(() => selectedIndex)
        }
    }

    Binding {
        target: menu
        property: "delegate"
        when: root.entry !== null
        value: root.entry
    }
}
