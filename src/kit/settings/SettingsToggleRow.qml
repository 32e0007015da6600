import QtQuick
import QtQuick.Controls
import Quillet.Kit

// A form row with a switch: the label's title and secondary line at the
// leading side, the switch at the trailing side. The switch shows `checked`;
// switching it reports `toggled` with the new state and shows `checked`
// again, so what it shows is always what the owner holds.
SettingsLabeledRow {
    id: root
    labelSpoken: false

    property bool checked: false
    signal toggled(bool checked)

    Switch {
        id: toggle
        objectName: root.objectName !== "" ? root.objectName + "Switch" : ""
        checked: root.checked
        enabled: root.enabled
        padding: 0
        Accessible.name: root.title
        Accessible.description: root.detail
        Accessible.onPressAction: AccessiblePress.click(toggle)
        Accessible.onToggleAction: AccessiblePress.click(toggle)
        onToggled: {
            root.toggled(checked)
            checked = Qt.binding(() => root.checked)
        }
    }
}
