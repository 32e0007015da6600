import QtQuick
import QtQuick.Controls
import Quillet.Settings

// The main menu as a menu bar over the window's content. Its menus and
// items come from the menu model's table; a choice goes back to the model
// with the window it was made in. Keys are shown beside the items and
// handled by the window's key filter, not here.
MenuBar {
    id: bar

    required property MainMenu menu
    property bool dark: false

    Accessible.name: "Main menu"

    Component.onCompleted: bar.menu.follow(bar.Window.window)

    Component {
        id: itemComponent
        MenuItem {
            id: entry
            property string actionName
            property string shortcutText
            objectName: "menuItem_" + actionName
            enabled: bar.menu.enabledActions.indexOf(actionName) >= 0
            Accessible.name: text
            onTriggered: bar.menu.trigger(actionName, bar.Window.window)
            contentItem: Item {
                implicitWidth: label.implicitWidth + keys.implicitWidth + 32
                implicitHeight: label.implicitHeight
                Text {
                    id: label
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.text
                    textFormat: Text.PlainText
                    font: entry.font
                    color: entry.highlighted ? entry.palette.highlightedText : entry.palette.windowText
                    opacity: entry.enabled ? 1 : 0.4
                }
                Text {
                    id: keys
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.shortcutText
                    textFormat: Text.PlainText
                    font: entry.font
                    color: entry.highlighted ? entry.palette.highlightedText : entry.palette.windowText
                    opacity: entry.enabled ? 0.6 : 0.3
                }
            }
        }
    }
    Component {
        id: separatorComponent
        MenuSeparator {}
    }
    Component {
        id: menuComponent
        Menu {
            id: topMenu
            property var entries: []
            objectName: "menu_" + title
            Component.onCompleted: {
                for (let i = 0; i < entries.length; ++i) {
                    const entry = entries[i]
                    topMenu.addItem(entry.separator
                                    ? separatorComponent.createObject(topMenu)
                                    : itemComponent.createObject(topMenu, {
                                          text: entry.title,
                                          actionName: entry.action,
                                          shortcutText: entry.shortcut
                                      }))
                }
            }
        }
    }

    Instantiator {
        model: bar.menu.menus
        delegate: QtObject {
            required property var modelData
            required property int index
            readonly property Menu built: menuComponent.createObject(bar, {
                title: modelData.title,
                entries: modelData.items
            })
        }
        onObjectAdded: (index, object) => bar.insertMenu(index, object.built)
        onObjectRemoved: (index, object) => bar.removeMenu(object.built)
    }
}
