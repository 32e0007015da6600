import QtQuick

// A form row with a label (title and secondary line) at the leading side
// and the row's control at the trailing side, at its own size, centred
// vertically.
//
//   SettingsLabeledRow { title: "Join a meeting"; detail: "…"; ShortcutRecorder { … } }
SettingsRow {
    id: root

    property string title
    property string detail
    default property alias control: trailing.data
    // Space between the label and the control.
    property real spacing: 12
    // Off when the control carries the label to assistive technologies.
    property bool labelSpoken: true

    Item {
        width: parent.width
        height: Math.max(label.implicitHeight, trailing.childrenRect.height)

        SettingsLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - trailing.childrenRect.width - (trailing.childrenRect.width > 0 ? root.spacing : 0)
            title: root.title
            detail: root.detail
            dark: root.dark
            enabled: root.enabled
            spoken: root.labelSpoken
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
