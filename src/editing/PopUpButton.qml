import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// The editors' pop-up button: the chosen entry's title (with its colour dot
// when `dotColor` is set) and an up-down chevron; a click, Space or Return
// opens its menu (QuickMenu) under it, where the arrows move and Return
// chooses.
//
//   PopUpButton { text: editor.priorityTitle; rows: editor.priorityRows; checkedID: "2"
//                 onChosen: (row) => … }
T.Button {
    id: control

    // The menu's rows (see QuickMenu).
    property var rows: []
    property string checkedID
    property color dotColor: "transparent"
    property QuickEntryColors colors
    readonly property alias menu: menu

    signal chosen(var row)

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: text
    Accessible.onPressAction: control.toggleMenu()
    Keys.onReturnPressed: control.toggleMenu()
    Keys.onEnterPressed: control.toggleMenu()
    onClicked: control.toggleMenu()

    function toggleMenu() { menu.opened ? menu.close() : menu.open() }

    implicitWidth: Math.min(220, label.implicitWidth + 20)
    implicitHeight: 22
    font.pixelSize: 13

    contentItem: Item {}

    background: Rectangle {
        radius: 5
        antialiasing: true
        color: control.colors ? control.colors.fill(control.pressed || menu.visible ? 2 : 4) : "#eee"
        border.width: 1
        border.color: control.colors ? control.colors.fill(3) : "#ccc"
    }

    Row {
        id: label
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Rectangle {
            visible: control.dotColor.a > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: control.dotColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 170)
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: palette.windowText
        }
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 10
            name: "chevron.up.chevron.down"
            color: control.colors ? control.colors.secondary : "gray"
        }
    }

    QuickMenu {
        id: menu
        objectName: control.objectName + "Menu"
        y: control.height + 2
        rows: control.rows
        colors: control.colors
        checkedID: control.checkedID
        onChosen: (row) => control.chosen(row)
    }

    FocusRing { shapeRadius: 5 }
}
