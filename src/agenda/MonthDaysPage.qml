import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Agenda

// One month of six weeks: the week band behind the selected day's row, the
// selection circle, and a cell per day. Only the displayed page takes the
// pointer and is accessible.
Item {
    id: root

    property MonthPage monthPage
    property Item view  // the MonthGridView, for its colours

    enabled: monthPage && monthPage.isDisplayed
    Accessible.ignored: !enabled

    readonly property real cellWidth: width / 7
    readonly property real rowHeight: view.rowHeight

    // ---- week band ----
    Rectangle {
        objectName: "weekBand"
        visible: root.monthPage && root.monthPage.bandRow >= 0
        width: parent.width
        height: root.rowHeight
        radius: 8
        y: Math.max(0, root.monthPage ? root.monthPage.bandRow : 0) * root.rowHeight
        color: root.view.theme === "glass"
               ? Qt.rgba(root.view.fill(2).r, root.view.fill(2).g, root.view.fill(2).b, root.view.fill(2).a * 0.75)
               : root.view.fill(4)
        Behavior on y { enabled: root.enabled; PresetAnimation { motion: Motion.quick } }
    }

    // ---- selection circle: glides from the old to the new selected day ----
    Rectangle {
        id: selection
        objectName: "selectionCircle"
        readonly property int index: root.monthPage ? root.monthPage.selectedIndex : -1
        readonly property bool isToday: root.monthPage ? root.monthPage.isSelectionToday : false
        visible: index >= 0
        width: 26
        height: 26
        radius: 13
        color: isToday ? root.view.redColor : root.view.fill(1)

        function place(animated) {
            if (index < 0) return
            const x = (index % 7) * root.cellWidth + (root.cellWidth - width) / 2
            const y = Math.floor(index / 7) * root.rowHeight + 2
            glide.stop()
            if (animated) {
                glide.toX = x
                glide.toY = y
                glide.start()
            } else {
                selection.x = x
                selection.y = y
            }
        }
        property int lastIndex: -1
        onIndexChanged: {
            place(lastIndex >= 0 && root.enabled)
            lastIndex = index
        }
        Component.onCompleted: { place(false); lastIndex = index }
        Connections {
            target: root
            function onCellWidthChanged() { selection.place(false) }
        }
        ParallelAnimation {
            id: glide
            property real toX
            property real toY
            readonly property motionAnimation motion: Motion.resolve(Motion.quick, Motion.reducedMotion)
            NumberAnimation { target: selection; property: "x"; to: glide.toX; duration: glide.motion.durationMs; easing: glide.motion.easing }
            NumberAnimation { target: selection; property: "y"; to: glide.toY; duration: glide.motion.durationMs; easing: glide.motion.easing }
        }
    }

    // ---- cells ----
    Repeater {
        id: cells
        model: root.monthPage ? root.monthPage.cells : null

        DayCellDelegate {
            id: cell
            view: root.view
            monthPage: root.monthPage
            x: weekdayColumn * root.cellWidth
            y: week * root.rowHeight
            width: root.cellWidth
            height: root.rowHeight
            onContextMenuRequested: function(index) {
                dayMenu.index = index
                dayMenu.items = root.monthPage.menuItems(index)
                dayMenu.openAt(cell, cell.pressPoint.x, cell.pressPoint.y)
            }
        }
    }

    FittedMenu {
        id: dayMenu
        objectName: "dayMenu"
        property int index: -1
        property var items: []
        Repeater {
            model: dayMenu.items
            MenuItem {
                required property var modelData
                text: modelData.title
                onTriggered: root.monthPage.chooseMenuItem(dayMenu.index, modelData.isReminder)
            }
        }
    }
}
