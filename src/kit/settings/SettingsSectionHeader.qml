import QtQuick

// The heading above a settings section's box: its title in semibold, inset
// 10 like the rows' content, plain text cut short when too long.
Text {
    id: root

    property bool dark: false
    property string header

    x: 10
    width: (parent ? parent.width : 0) - 20
    text: header
    textFormat: Text.PlainText
    color: colours.primaryText
    font.pixelSize: 13
    font.weight: Font.DemiBold
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
    Accessible.name: header

    SettingsPalette { id: colours; dark: root.dark }
}
