import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.QuickEntry

// The "More" button at the end of the quick-entry row, with a tint dot
// while an update waits. It never takes the keyboard focus.
Item {
    id: button

    // The program's command set (AppCommands), or null.
    property QtObject commands
    property QuickEntryColors colors
    readonly property alias menuModel: menuModel
    readonly property alias menu: menu

    implicitWidth: 26
    implicitHeight: 26
    activeFocusOnTab: false

    // A click and an accessibility client's Press both open or close the menu.
    function toggleMenu() { menu.opened ? menu.close() : menu.open() }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: menuModel.toolTip
    Accessible.onPressAction: toggleMenu()

    PanelMenuModel {
        id: menuModel
        commands: button.commands
    }

    Glyph {
        anchors.centerIn: parent
        width: 13; height: 13
        name: "ellipsis"
        color: button.colors ? button.colors.secondary : "gray"
    }

    Rectangle {
        objectName: "updateDot"
        visible: menuModel.hasWaitingUpdate
        width: 6; height: 6; radius: 3
        x: parent.width - width - 3
        y: 3
        color: button.colors ? button.colors.accent : "#007aff"
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.toggleMenu()
    }

    ToolTip.visible: area.containsMouse && !menu.opened
    ToolTip.delay: 600
    ToolTip.text: menuModel.toolTip

    QuickMenu {
        id: menu
        objectName: "panelMenu"
        x: button.width - width
        y: button.height + 4
        rows: menuModel.items
        colors: button.colors
        onChosen: (row) => menuModel.trigger(row.action)
    }
}
