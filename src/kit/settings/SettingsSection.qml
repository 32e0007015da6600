import QtQuick

// One group of a settings form: rows on a rounded, faintly filled box.
// Rows that follow another draw a hairline above themselves
// (`SettingsRow.separated`).
Rectangle {
    id: root

    property bool dark: false
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight
    radius: 8
    color: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.62)
    border.color: dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.07)
    border.width: 1

    Column {
        id: column
        width: parent.width
    }
}
