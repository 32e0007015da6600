import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillet.Kit

// The open-at-login switch in the look of a settings form's row: the label
// at the leading side and the switch at the trailing side, and under them
// the approval hint while the system waits for the user's approval and the
// last failure with a way to try again. The texts under the switch come
// from the system, so they are shown as plain text.
ColumnLayout {
    id: root

    required property LoginItem model
    property string label

    readonly property font calloutFont: Qt.font({
        family: Qt.application.font.family,
        pointSize: Math.max(1, Qt.application.font.pointSize - 1)
    })

    spacing: 6

    // What an accessibility client's Press or Toggle does to the switch (in
    // the switch's own handlers `toggle` would name its method).
    function clickSwitch() { AccessiblePress.click(toggle) }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Text {
            objectName: "loginItemLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: palette.windowText
            // The switch carries it to assistive technologies.
            Accessible.ignored: true
        }
        Switch {
            id: toggle
            objectName: "loginItemSwitch"
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            padding: 0
            checked: root.model.isEnabled
            Accessible.name: root.label
            Accessible.onPressAction: root.clickSwitch()
            Accessible.onToggleAction: root.clickSwitch()

            onToggled: {
                root.model.setEnabled(checked)
                // The model decides what the switch shows, also when the change failed.
                checked = Qt.binding(() => root.model.isEnabled)
            }
            Component.onCompleted: root.model.refresh()
        }
    }

    RowLayout {
        objectName: "approvalRow"
        visible: root.model.requiresApproval
        spacing: 8

        Label {
            Layout.alignment: Qt.AlignBaseline
            text: qsTr("Allow this app in System Settings.")
            textFormat: Text.PlainText
            font: root.calloutFont
            color: palette.placeholderText
        }
        Button {
            id: openSettingsButton
            Layout.alignment: Qt.AlignBaseline
            objectName: "openSettingsButton"
            Accessible.onPressAction: AccessiblePress.click(openSettingsButton)
            text: qsTr("Open Login Items Settings…")
            font: root.calloutFont
            onClicked: root.model.openSettings()
        }
    }

    RowLayout {
        objectName: "messageRow"
        visible: root.model.message !== ""
        spacing: 8

        Label {
            objectName: "messageLabel"
            Layout.alignment: Qt.AlignBaseline
            Layout.fillWidth: true
            text: root.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: root.calloutFont
            color: palette.placeholderText
        }
        Button {
            id: tryAgainButton
            Layout.alignment: Qt.AlignBaseline
            objectName: "tryAgainButton"
            Accessible.onPressAction: AccessiblePress.click(tryAgainButton)
            text: qsTr("Try Again")
            font: root.calloutFont
            onClicked: root.model.retry()
        }
    }
}
