import QtQuick
import QtQuick.Controls
import Quillet.Kit

// The context menu of an agenda row, built afresh from the row actions'
// entries each time it opens: items (a destructive one in red), dividers,
// and the "Move to Calendar" submenu with its calendars under their
// accounts, the event's own calendar checked. Items that do not apply are
// not in the entries at all. The menu and its submenu fit inside the
// panel (FittedMenu).
FittedMenu {
    // Not "menu": inside a MenuItem that name is the item's own property,
    // the menu it sits in (for a calendar of the submenu, the submenu).
    id: rowMenu

    // The AgendaRowActions.
    property QtObject actions
    // The row the menu was opened for.
    property string rowID
    property color destructiveColor: "#ff3b30"
    // The column of the submenu's check mark, before the calendars' dots.
    readonly property real checkColumnWidth: 14
    // What the last `show` created, destroyed before the next one.
    property var created: []
    // The item that had the keyboard (the quick-entry field) gets it back
    // when the menu closes, whether an entry was chosen or not.
    property Item previousFocus: null
    onAboutToShow: previousFocus = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    onClosed: {
        if (previousFocus)
            previousFocus.forceActiveFocus()
        previousFocus = null
    }

    function clearEntries() {
        while (count > 0) {
            // A submenu's own item is made, and freed, by the menu itself;
            // the submenu is one of ours.
            const first = itemAt(0)
            if (first && first.subMenu) {
                takeMenu(0)
                continue
            }
            const taken = takeItem(0)
            if (taken && created.indexOf(taken) < 0)
                taken.destroy()
        }
        for (let i = 0; i < created.length; ++i)
            created[i].destroy()
        created = []
    }

    function make(component, properties) {
        const object = component.createObject(null, properties)
        created.push(object)
        return object
    }

    function buildSubmenu(entry) {
        const sub = make(submenuComponent, { title: entry.title, enabled: entry.enabled })
        for (let s = 0; s < entry.sections.length; ++s) {
            const section = entry.sections[s]
            if (s > 0)
                sub.addItem(make(separatorComponent, {}))
            sub.addItem(make(sectionComponent, { text: section.title }))
            for (let c = 0; c < section.choices.length; ++c) {
                const choice = section.choices[c]
                sub.addItem(make(choiceComponent, { text: choice.title, dotColor: choice.color,
                                                    checked: choice.checked, calendarID: choice.id }))
            }
        }
        return sub
    }

    // Fills the menu for `rowID` and opens it at (x, y) of `item`; nothing
    // opens for a row without entries.
    function show(rowID, item, x, y) {
        clearEntries()
        if (!actions)
            return
        const entries = actions.menuEntries(rowID)
        if (entries.length === 0)
            return
        rowMenu.rowID = rowID
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            if (entry.kind === "divider")
                addItem(make(separatorComponent, {}))
            else if (entry.kind === "submenu")
                addMenu(buildSubmenu(entry))
            else
                addItem(make(itemComponent, { text: entry.title, enabled: entry.enabled,
                                              destructive: entry.destructive, entryAction: entry.action,
                                              destructiveColor: destructiveColor }))
        }
        openAt(item, x, y)
    }

    // Runs the entry `action` of the shown row, as choosing it does.
    function choose(action, argument) {
        const id = rowMenu.rowID
        close()
        if (actions)
            actions.trigger(id, action, argument === undefined ? "" : argument)
    }

    Component {
        id: itemComponent
        MenuItem {
            id: item
            property string entryAction
            property bool destructive: false
            property color destructiveColor
            objectName: "menuItem-" + entryAction
            contentItem: Text {
                leftPadding: item.indicator && item.checkable ? item.indicator.width + item.spacing : 0
                text: item.text
                textFormat: Text.PlainText
                font: item.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                opacity: item.enabled ? 1 : 0.4
                color: item.highlighted ? item.palette.highlightedText
                     : item.destructive ? item.destructiveColor : item.palette.windowText
            }
            onTriggered: rowMenu.choose(entryAction)
        }
    }
    Component {
        id: separatorComponent
        MenuSeparator {}
    }
    Component {
        id: submenuComponent
        FittedMenu {
            objectName: "moveToCalendarMenu"
        }
    }
    // An account's title over its calendars, lined up with their dots.
    Component {
        id: sectionComponent
        MenuItem {
            id: section
            objectName: "calendarSection"
            enabled: false
            contentItem: Text {
                leftPadding: rowMenu.checkColumnWidth + section.spacing
                text: section.text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: Qt.rgba(section.palette.windowText.r, section.palette.windowText.g,
                               section.palette.windowText.b, 0.55)
            }
        }
    }
    // A calendar: a check mark in its own column for the event's calendar
    // (none drawn for the others), then the calendar's dot, then its title.
    Component {
        id: choiceComponent
        MenuItem {
            id: choiceItem
            property color dotColor
            property string calendarID
            readonly property color textColor: highlighted ? palette.highlightedText : palette.windowText
            objectName: "calendarChoice-" + calendarID
            checkable: true
            indicator: Text {
                objectName: "calendarCheck"
                x: choiceItem.leftPadding
                y: choiceItem.topPadding + (choiceItem.availableHeight - height) / 2
                width: rowMenu.checkColumnWidth
                horizontalAlignment: Text.AlignHCenter
                visible: choiceItem.checked
                text: "\u2713"
                font: choiceItem.font
                color: choiceItem.textColor
            }
            contentItem: Row {
                leftPadding: rowMenu.checkColumnWidth + choiceItem.spacing
                spacing: 6
                // The calendar's dot: 8 points across in a 10-point square.
                Item {
                    objectName: "calendarDot"
                    width: 10
                    height: 10
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        color: choiceItem.dotColor
                    }
                }
                Text {
                    objectName: "calendarTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: choiceItem.text
                    textFormat: Text.PlainText
                    font: choiceItem.font
                    color: choiceItem.textColor
                }
            }
            onTriggered: rowMenu.choose("moveToCalendar", calendarID)
        }
    }
}
