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

    SettingsSectionHeader {
        objectName: "sectionHeader"
        visible: root.header !== ""
        dark: root.dark
        header: root.header
    }

    SettingsSectionSlice {
        objectName: "sectionBox"
        width: parent.width
        implicitHeight: column.implicitHeight
        height: implicitHeight
        dark: root.dark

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
