import QtQuick
import QtQuick.Controls

// A small pop-up menu of rows: maps with `kind` "header" (a section
// title), "separator" or "entry" (a `title`, and a colour dot when the row
// has a `color`). Choosing an entry closes the menu and reports the row.
// The arrows move the highlight, Return chooses, Escape closes.
Popup {
    id: menu

    property var rows: []
    property QuickEntryColors colors
    // The entry marked as the current choice (compared with row.id).
    property string checkedID: ""
    property int current: -1
    property real menuWidth: 190

    signal chosen(var row)

    padding: 5
    width: menuWidth
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function isEntry(index) { return index >= 0 && index < rows.length && rows[index].kind === "entry" }
    function step(by) {
        let i = current
        for (let n = 0; n < rows.length; ++n) {
            i = (i + by + rows.length) % rows.length
            if (isEntry(i)) { current = i; return }
        }
    }
    function choose(index) {
        if (!isEntry(index)) return
        const row = rows[index]
        close()
        chosen(row)
    }

    // The item that had the keyboard before the menu opened gets it back.
    property Item previousFocus: null
    onAboutToShow: previousFocus = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    onOpened: current = -1
    onClosed: {
        if (previousFocus) previousFocus.forceActiveFocus()
        previousFocus = null
    }

    background: Rectangle {
        radius: 8
        color: menu.colors ? menu.colors.menuSurface : "white"
        border.width: 1
        border.color: menu.colors ? menu.colors.fill(2) : "#ccc"
    }

    // A long menu stays inside the window and scrolls.
    margins: 6

    contentItem: Flickable {
        implicitHeight: list.implicitHeight
        contentWidth: width
        contentHeight: list.implicitHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            width: menu.availableWidth
            Keys.onUpPressed: menu.step(-1)
            Keys.onDownPressed: menu.step(1)
            Keys.onReturnPressed: menu.choose(menu.current)
            Keys.onEnterPressed: menu.choose(menu.current)
            focus: true

            Repeater {
                model: menu.rows
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool entry: row.modelData.kind === "entry"
                    readonly property bool current: menu.current === row.index
                    objectName: row.modelData.kind === "entry"
                        ? "menuRow_" + (row.modelData.action !== undefined ? row.modelData.action : row.modelData.id)
                        : "menu_" + row.modelData.kind
                    width: list.width
                    implicitHeight: row.modelData.kind === "separator" ? 9 : (row.modelData.kind === "header" ? 22 : 24)

                    Accessible.role: row.entry ? Accessible.MenuItem
                                   : row.modelData.kind === "header" ? Accessible.StaticText : Accessible.Separator
                    Accessible.name: row.modelData.title !== undefined ? row.modelData.title : ""
                    Accessible.checkable: row.entry && menu.checkedID !== ""
                    Accessible.checked: row.entry && row.modelData.id !== undefined && row.modelData.id === menu.checkedID
                    Accessible.onPressAction: menu.choose(row.index)

                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        visible: row.entry && row.current
                        color: menu.colors ? menu.colors.menuHighlight : "#007aff"
                    }
                    Rectangle {
                        visible: row.modelData.kind === "separator"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        width: parent.width - 16
                        height: 1
                        color: menu.colors ? menu.colors.fill(2) : "#ddd"
                    }
                    Rectangle {
                        id: dot
                        visible: row.entry && row.modelData.color !== undefined
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: 4
                        color: row.modelData.color !== undefined ? row.modelData.color : "transparent"
                    }
                    Text {
                        id: rowText
                        visible: row.modelData.kind !== "separator"
                        objectName: "menuRowTitle"
                        x: dot.visible ? 24 : 10
                        // A name too long for the menu ends in "…" rather than
                        // being cut mid-letter at the menu's edge.
                        width: parent.width - x - (checkMark.visible ? 24 : 10)
                        elide: Text.ElideRight
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.title !== undefined ? row.modelData.title : ""
                        textFormat: Text.PlainText
                        font.pixelSize: row.modelData.kind === "header" ? 11 : 13
                        font.weight: row.modelData.kind === "header" ? Font.DemiBold : Font.Normal
                        color: row.entry && row.current ? "white"
                             : (menu.colors ? (row.entry ? menu.colors.primary : menu.colors.secondary) : "black")
                    }
                    Text {
                        id: checkMark
                        visible: row.entry && row.modelData.id !== undefined && row.modelData.id === menu.checkedID
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u2713"
                        font.pixelSize: 12
                        color: rowText.color
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: row.entry
                        hoverEnabled: true
                        onEntered: menu.current = row.index
                        onClicked: menu.choose(row.index)
                    }
                }
            }
        }
    }
}
