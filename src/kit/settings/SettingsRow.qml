import QtQuick

// A row of a settings section, its content inset 10 across and 7 down.
Item {
    id: root

    property bool separated: false
    property bool dark: false
    property real horizontalPadding: 10
    property real verticalPadding: 7
    default property alias content: body.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: body.childrenRect.width + 2 * horizontalPadding
    implicitHeight: body.childrenRect.height + 2 * verticalPadding

    SettingsPalette { id: colours; dark: root.dark }

    Rectangle {
        visible: root.separated
        x: root.horizontalPadding
        width: parent.width - 2 * root.horizontalPadding
        height: 1
        color: colours.rowSeparator
    }

    Item {
        id: body
        x: root.horizontalPadding
        y: root.verticalPadding
        width: parent.width - 2 * root.horizontalPadding
        height: childrenRect.height
    }
}
