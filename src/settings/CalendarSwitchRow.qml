import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings

// One calendar's (or reminder list's) row in a store pane's form
// (CalendarSections): its CalendarLabel and switch on the slice of its
// account's section box, the first row of an account with the section's
// heading above (and the form's spacing above that, after another account).
Item {
    id: row

    required property int index
    required property string identifier
    required property string title
    required property color color
    required property bool shown
    required property int section
    required property string sectionTitle
    required property bool first
    required property bool last
    required property Item list
    property bool dark: false
    property string rowName: "calendar"
    signal toggled(string identifier, bool shown)

    objectName: rowName + "Row_" + identifier
    width: list.width
    height: body.y + body.height

    function takeFocus(reason) { toggle.forceActiveFocus(reason) }

    SettingsSectionHeader {
        id: heading
        objectName: row.first ? row.rowName + "Section" + row.section : ""
        visible: row.first
        x: row.list.inset + 10
        y: row.section > 0 ? row.list.sectionSpacing : 0
        width: row.width - 2 * row.list.inset - 20
        dark: row.dark
        header: row.first ? row.sectionTitle : ""
    }

    Item {
        id: body
        x: row.list.inset
        y: row.first ? heading.y + heading.height + 6 : 0
        width: row.width - 2 * row.list.inset
        height: content.implicitHeight

        SettingsSectionSlice {
            anchors.fill: parent
            dark: row.dark
            first: row.first
            last: row.last
        }

        SettingsRow {
            id: content
            dark: row.dark
            separated: !row.first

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
                    dark: row.dark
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
                    Keys.onTabPressed: event => {
                        if (row.index + 1 < row.list.count) row.list.focusRow(row.index + 1, Qt.TabFocusReason)
                        else row.list.leaveRows(true)
                    }
                    Keys.onBacktabPressed: event => {
                        if (row.index > 0) row.list.focusRow(row.index - 1, Qt.BacktabFocusReason)
                        else row.list.leaveRows(false)
                    }
                    onToggled: {
                        row.toggled(row.identifier, checked)
                        checked = Qt.binding(() => row.shown)
                    }
                }
            }
        }
    }
}
