import QtQuick

// One group of a settings form: an optional header above, rows on a
// rounded, faintly filled box, an optional footer below. Rows that follow
// another draw a hairline above themselves (`SettingsRow.separated`).
//
//   SettingsSection { header: "Menu Bar"; footer: "…"; SettingsRow { … } }
Column {
    id: root

    property bool dark: false
    property string header
    property string footer
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    spacing: 6

    SettingsPalette { id: colours; dark: root.dark }

    Text {
        objectName: "sectionHeader"
        visible: root.header !== ""
        x: 10
        width: parent.width - 20
        text: root.header
        textFormat: Text.PlainText
        color: colours.primaryText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: root.header
    }

    Rectangle {
        objectName: "sectionBox"
        width: parent.width
        implicitHeight: column.implicitHeight
        height: implicitHeight
        radius: 8
        color: colours.sectionFill
        border.color: colours.sectionBorder
        border.width: 1

        Column {
            id: column
            width: parent.width
        }
    }

    Text {
        objectName: "sectionFooter"
        visible: root.footer !== ""
        x: 10
        width: parent.width - 20
        text: root.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: colours.secondaryText
        font.pixelSize: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: root.footer
    }
}
