import QtQuick

// A settings section's rounded, faintly filled box, or the slice of it
// behind one of its rows, for lists that make only the rows they show: the
// first row's slice has the box's top corners, the last row's its bottom
// ones, the rows between only its sides. Slices stacked without gaps draw
// the whole box.
Item {
    id: root

    property bool dark: false
    property bool first: true
    property bool last: true
    // How far the box reaches past a slice's open ends, to hide its corners there.
    readonly property real overhang: box.radius + box.border.width + 1

    clip: !first || !last

    SettingsPalette { id: colours; dark: root.dark }

    Rectangle {
        id: box
        y: root.first ? 0 : -root.overhang
        width: parent.width
        height: parent.height - y + (root.last ? 0 : root.overhang)
        radius: 8
        color: colours.sectionFill
        border.color: colours.sectionBorder
        border.width: 1
    }
}
