import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// One settings section per account, headed by its title, with a switch per
// calendar (or reminder list) labelled by a CalendarLabel. The rows come from
// the groups' list models, which the stores' reloads change row by row.
// Switching reports `toggled` with the calendar's identifier and the new
// state, and the switch shows the model's state again.
Column {
    id: root

    required property CalendarGroupModel groups
    property bool dark: false
    // An identifier for the rows' names ("calendar", "list").
    property string rowName: "calendar"
    signal toggled(string identifier, bool shown)

    width: parent ? parent.width : implicitWidth
    spacing: 14

    Repeater {
        model: root.groups

        SettingsSection {
            id: section

            required property int index
            required property string title
            required property CalendarListModel calendars

            objectName: root.rowName + "Section" + index
            dark: root.dark
            enabled: root.enabled
            header: title

            Repeater {
                model: section.calendars

                SettingsRow {
                    id: row

                    required property int index
                    required property string identifier
                    required property string title
                    required property color color
                    required property bool shown

                    objectName: root.rowName + "Row_" + identifier
                    dark: root.dark
                    separated: index > 0

                    Item {
                        width: parent.width
                        height: Math.max(label.implicitHeight, toggle.implicitHeight)

                        CalendarLabel {
                            id: label
                            objectName: "calendarLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - toggle.width - 12
                            title: row.title
                            color: row.color
                            dark: root.dark
                            enabled: row.enabled
                        }
                        Switch {
                            id: toggle
                            objectName: "calendarSwitch"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 0
                            checked: row.shown
                            enabled: row.enabled
                            Accessible.name: row.title
                            Accessible.onPressAction: AccessiblePress.click(toggle)
                            Accessible.onToggleAction: AccessiblePress.click(toggle)
                            onToggled: {
                                root.toggled(row.identifier, checked)
                                checked = Qt.binding(() => row.shown)
                            }
                        }
                    }
                }
            }
        }
    }
}
