import QtQuick

// The label of a form row: its title and, under it, a secondary line that
// describes it (none when `detail` is empty).
Column {
    id: root

    property string title
    property string detail
    property bool dark: false
    property bool enabled: true
    // Off where the row's control carries the title and the secondary line
    // to assistive technologies itself.
    property bool spoken: true

    spacing: 2

    SettingsPalette { id: colours; dark: root.dark }

    Text {
        objectName: "labelTitle"
        width: parent.width
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.enabled ? colours.primaryText : colours.disabledText
        font.pixelSize: 13
        Accessible.ignored: !root.spoken
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title
    }
    Text {
        objectName: "labelDetail"
        visible: root.detail !== ""
        width: parent.width
        text: root.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: colours.secondaryText
        font.pixelSize: 11
        Accessible.ignored: !root.spoken
        Accessible.role: Accessible.StaticText
        Accessible.name: root.detail
    }
}
