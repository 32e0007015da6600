import QtQuick

// The red now line among today's timed rows: a dot and a thin rule, indented
// to start under the rows' colour bars.
Item {
    id: root

    property Item view

    implicitHeight: 9
    Accessible.role: Accessible.Separator
    Accessible.name: row.accessibleName
    required property Item row

    Rectangle {
        id: dot
        objectName: "nowDot"
        // Centred on the rows' colour bars, which follow the time column.
        x: 61.5 + root.view.timeColumnWidth - 47
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: root.view.red
    }
    Rectangle {
        objectName: "nowRule"
        anchors.left: dot.right
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        height: 1.5
        color: root.view.red
    }
}
