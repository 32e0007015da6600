import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Updates

// The Updates section of the about pane, in the settings form look: the
// "Updates" header, a row with "Check for updates", the status line under
// it and the check button on the trailing side, and the automatic-check
// switch.
Column {
    id: root

    required property UpdatesSection model
    property bool dark: false
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : implicitWidth
    spacing: 6

    Component.onCompleted: model.reload()

    Text {
        objectName: "updatesHeader"
        x: 10
        text: "Updates"
        textFormat: Text.PlainText
        color: root.primaryText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    SettingsSection {
        dark: root.dark

        SettingsRow {
            dark: root.dark
            Item {
                width: parent.width
                implicitHeight: Math.max(labels.implicitHeight, checkButton.implicitHeight)

                Column {
                    id: labels
                    anchors.left: parent.left
                    anchors.right: checkButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        objectName: "updatesTitle"
                        width: parent.width
                        text: "Check for updates"
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "updatesStatus"
                        width: parent.width
                        text: root.model.statusText
                        textFormat: Text.PlainText
                        color: root.secondaryText
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Button {
                    id: checkButton
                    objectName: "checkNowButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.buttonTitle
                    enabled: root.model.available
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.description: root.model.statusText
                    Accessible.onPressAction: AccessiblePress.click(checkButton)
                    onClicked: root.model.checkNow()
                }
            }
        }

        SettingsRow {
            dark: root.dark
            separated: true
            Item {
                width: parent.width
                implicitHeight: automaticSwitch.implicitHeight

                Text {
                    anchors.left: parent.left
                    anchors.right: automaticSwitch.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: automaticSwitch.title
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }

                Switch {
                    id: automaticSwitch
                    objectName: "checkAutomaticallySwitch"
                    readonly property string title: "Check automatically"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: root.model.available
                    checked: root.model.checksAutomatically
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: title
                    Accessible.onPressAction: AccessiblePress.click(automaticSwitch)
                    Accessible.onToggleAction: AccessiblePress.click(automaticSwitch)
                    onToggled: {
                        root.model.checksAutomatically = checked
                        // The section decides what the switch shows.
                        checked = Qt.binding(() => root.model.checksAutomatically)
                    }
                }
            }
        }
    }
}
