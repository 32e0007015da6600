import QtQuick
import QtQuick.Controls
import Quillet.Kit

// A context menu that fits inside its window's rounded outline (see
// MenuPlacement): asked for at a point, it opens to the right of and below
// it, flipping to the other side where it would cross an edge; a FittedMenu
// added to it as a submenu opens beside it, on whichever side has room,
// rather than over it. It is as wide as its entries need.
//
//   FittedMenu { id: menu; MenuItem { text: "Copy" } }
//   menu.openAt(row, mouse.x, mouse.y)
Menu {
    id: menu

    // Where the menu was asked for, in window coordinates.
    property point openPoint

    // Opens the menu at (x, y) of `item`.
    function openAt(item, x, y) {
        openPoint = item.mapToItem(null, x, y)
        popup(item, x, y)
    }

    // The width the entries need, paddings included; dividers take any.
    function entriesWidth() {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (!entry || entry.text === undefined)
                continue
            const content = entry.contentItem
            widest = Math.max(widest, content ? content.implicitWidth + entry.leftPadding + entry.rightPadding
                                              : entry.implicitWidth)
        }
        return widest + leftPadding + rightPadding
    }

    // The room the widest submenu needs beside this menu.
    function submenuRoom(area) {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const sub = menuAt(i)
            if (sub && sub.entriesWidth)
                widest = Math.max(widest, MenuPlacement.menuWidth(sub.entriesWidth(), area) - sub.overlap)
        }
        return widest
    }

    function place() {
        const host = parent
        const area = MenuPlacement.areaOf(host)
        if (!host || area.width <= 0)
            return
        const size = Qt.size(MenuPlacement.menuWidth(entriesWidth(), area), implicitHeight)
        // A submenu's parent is the entry that opens it.
        const opener = host.subMenu === menu ? host : null
        let frame
        if (opener && opener.menu) {
            const owner = opener.menu
            const origin = owner.parent.mapToItem(null, owner.x, owner.y)
            frame = MenuPlacement.submenuRect(Qt.rect(origin.x, origin.y, owner.width, owner.height),
                                              opener.mapToItem(null, 0, 0).y, size, topPadding, overlap, area)
        } else {
            frame = MenuPlacement.menuRect(openPoint, size, area, submenuRoom(area))
        }
        const local = host.mapFromItem(null, frame.x, frame.y)
        x = local.x
        y = local.y
        width = frame.width
        height = frame.height
    }

    onAboutToShow: place()
    onImplicitHeightChanged: if (visible) place()
}
