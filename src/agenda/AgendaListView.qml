// The agenda's scrolling list of day sections, bound to an AgendaListModel:
// one delegate per flattened row (DayHeader, NoEventsRow, AllDayRow,
// OverdueGroupRow, ReminderRow, EventRow, NowLineRow) and 240 of empty space
// after the last day. Every text from the user's data is plain text. With a
// `coordinator` (an AgendaScrollCoordinator) it reports its laid-out rows, its
// scroll phase and the end of each scroll animation, and executes the
// coordinator's scroll commands. With `actions` (an AgendaRowActions) the rows
// act: clicks, the completion circles, the join buttons, the overdue group,
// drags and the context menus.
import QtQuick
import QtQuick.Controls
import Quillet.Kit

ListView {
    id: list

    // An AgendaListModel.
    property QtObject listModel
    // An AgendaScrollCoordinator, or null.
    property QtObject coordinator
    // An AgendaRowActions, or null (the rows then only show).
    property QtObject actions
    // The desktop asks for increased contrast: highlighted rows get an outline.
    property bool increasedContrast: false
    // The highlighted row's identifier, empty when none is, and the day of
    // its section (invalid when no row is highlighted).
    readonly property string highlightedID: actions ? actions.highlightedID : ""
    readonly property var highlightedDay: actions ? actions.highlightedDay : undefined
    // Rows fade in and out, but not with the changes of a newly picked day.
    readonly property bool animatesChanges: listModel ? listModel.animatesChanges : true

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color accent: palette.highlight
    readonly property color primaryText: palette.windowText
    readonly property color secondaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.6)
    readonly property color tertiaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.35)
    // The prominent join button's title.
    readonly property string joinTitle: listModel ? listModel.joinTitle : ""
    // The rows' time column: 47, or wider where the font needs it for the
    // locale's widest time.
    readonly property real timeColumnWidth: listModel ? listModel.timeColumnWidth : 47

    // Whether the row `rowID` in the section of `day` is the highlighted
    // one: an event over several days has a row with the same identifier
    // in each of them, and only the one on the highlight's day is.
    function highlights(rowID, day) {
        if (highlightedID === "" || rowID !== highlightedID || !day || !highlightedDay)
            return false
        const time = highlightedDay.getTime()
        return !isNaN(time) && day.getTime() === time
    }

    // Opens the context menu of `rowID` at (x, y) of `item`.
    function openMenu(rowID, item, x, y) {
        rowMenu.show(rowID, item, x, y)
    }

    model: listModel
    // The highlight is the app model's (`highlightedID`), drawn by the rows
    // themselves, and the keys are the quick-entry field's. The view's own
    // current item would start on row 0 with a default highlight that
    // chases it with a velocity animation, ticking every frame for as long
    // as the way to that row is long, even with the panel hidden.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    // A new model makes the view take its first row as the current one.
    onModelChanged: currentIndex = -1
    clip: true
    spacing: 0
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    footer: Item { width: list.width; height: 240 + 8 }
    // Keeps sections beyond the edges laid out, so that scrolls to nearby
    // days and rows find their targets.
    cacheBuffer: 1200

    function reportItems() {
        if (!coordinator)
            return
        // Model changes are laid out once a frame; the positions reported
        // must be those of the rows the model has now.
        forceLayout()
        const items = []
        const children = contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.kind === undefined || child.day === undefined)
                continue
            // Delegates of the cache are made in the background and become
            // children before the view takes them in and places them: such
            // a row still stands at 0, and its day would seem to begin at
            // the top of the list.
            if (list.itemAtIndex(child.index) !== child)
                continue
            items.push({ day: child.day, rowID: child.kind === 0 ? "" : child.rowID, top: child.y, height: child.height })
        }
        coordinator.reportItems(contentY, height, originY, contentHeight, items)
    }
    function currentPhase() {
        if (scrollAnimation.running) return 4     // animating
        if (dragging) return 2                    // interacting
        if (flicking) return 3                    // decelerating
        return 0                                  // idle
    }
    function reportPhase() {
        if (coordinator)
            coordinator.reportPhase(currentPhase())
    }

    onContentYChanged: Qt.callLater(reportItems)
    onHeightChanged: Qt.callLater(reportItems)
    onContentHeightChanged: Qt.callLater(reportItems)
    onOriginYChanged: Qt.callLater(reportItems)
    onCountChanged: Qt.callLater(reportItems)
    onDraggingChanged: reportPhase()
    onFlickingChanged: reportPhase()
    onCoordinatorChanged: Qt.callLater(reportItems)

    RowContextMenu {
        id: rowMenu
        objectName: "rowContextMenu"
        actions: list.actions
        destructiveColor: list.red
    }
    // A menu left open does not come back with the panel.
    Connections {
        target: list.actions && list.actions.appModel ? list.actions.appModel : null
        ignoreUnknownSignals: true
        function onIsPanelOpenChanged() {
            if (!target.isPanelOpen)
                rowMenu.close()
        }
    }

    // A control inside a row that takes the keyboard focus (Tab to a Join
    // button below the edge) brings its row into view.
    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            let item = target.activeFocusItem
            while (item && item.parent !== list.contentItem)
                item = item.parent
            if (item && list.coordinator && item.kind !== undefined && item.kind !== 0)
                list.coordinator.reportFocusInRow(item.rowID, item.day)
        }
    }

    Binding {
        when: list.coordinator !== null
        target: list.coordinator
        property: "reduceMotion"
        value: Motion.reducedMotion
    }

    NumberAnimation {
        id: scrollAnimation
        property int ticket: 0
        target: list
        property: "contentY"
        onRunningChanged: list.reportPhase()
        onFinished: if (list.coordinator) list.coordinator.reportAnimationFinished(ticket)
    }

    Connections {
        target: list.coordinator
        function onScrollCommand(y, animated, animation, ticket) {
            scrollAnimation.stop()
            if (!animated) {
                list.contentY = y
                return
            }
            scrollAnimation.ticket = ticket
            scrollAnimation.to = y
            scrollAnimation.duration = animation.durationMs
            scrollAnimation.easing = animation.easing
            scrollAnimation.start()
        }
        function onPositionAtDay(day, offset) {
            const index = list.listModel ? list.listModel.indexOfDay(day) : -1
            if (index < 0)
                return
            scrollAnimation.stop()
            list.positionViewAtIndex(index, ListView.Beginning)
            const header = offset !== 0 ? list.itemAtIndex(index) : null
            if (header)
                list.contentY = Math.max(list.originY, Math.min(header.y + offset,
                                         list.originY + Math.max(0, list.contentHeight - list.height)))
        }
    }

    delegate: Loader {
        id: slot
        required property int index
        required property int kind
        required property var day
        required property string rowID
        required property string title
        required property string subtitle
        required property string timeText
        required property string endTimeText
        required property string statusText
        required property string accessibleName
        required property color itemColor
        required property bool isToday
        required property real contentOpacity
        required property bool isStruckThrough
        required property bool subtitleIsAccented
        required property bool showsJoinButton
        required property bool isJoinProminent
        required property bool isOverdue
        required property bool isCollapsed
        required property bool isCompleted
        required property bool isRunning
        required property bool hasJoinAction
        required property string joinHelpText
        required property string accessibilityHint
        required property string completionHelpText
        required property real chevronRotation
        readonly property bool isReminder: kind === 4

        objectName: "agendaRow-" + (kind === 0 ? "header" : rowID)
        width: list.width
        sourceComponent: [headerRow, noEventsRow, allDayRow, overdueRow, reminderRow, eventRow, nowRow][kind]

        // Reminders fade in and out of the list (a completed one leaving, the
        // overdue group opening and closing), but not with a newly picked day.
        ListView.onAdd: if (isReminder && list.animatesChanges) fadeIn.start()
        ListView.onRemove: if (isReminder && list.animatesChanges) fadeOut.start()
        PresetAnimation {
            id: fadeIn
            target: slot
            property: "opacity"
            from: 0
            to: 1
            motion: Motion.standard
        }
        SequentialAnimation {
            id: fadeOut
            PropertyAction { target: slot; property: "ListView.delayRemove"; value: true }
            PresetAnimation { target: slot; property: "opacity"; to: 0; motion: Motion.standard }
            PropertyAction { target: slot; property: "ListView.delayRemove"; value: false }
        }

        // Inside a section the rows stand 1 apart and 6 in from the edges.
        Component {
            id: headerRow
            DayHeader { row: slot; view: list; x: 6; width: list.width - 12 }
        }
        Component {
            id: noEventsRow
            Item {
                implicitHeight: content.implicitHeight + 1
                NoEventsRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
        Component {
            id: allDayRow
            Item {
                implicitHeight: content.implicitHeight + 1
                AllDayRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
        Component {
            id: overdueRow
            Item {
                implicitHeight: content.implicitHeight + 1
                OverdueGroupRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
        Component {
            id: reminderRow
            Item {
                implicitHeight: content.implicitHeight + 1
                ReminderRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
        Component {
            id: eventRow
            Item {
                implicitHeight: content.implicitHeight + 1
                EventRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
        Component {
            id: nowRow
            Item {
                implicitHeight: content.implicitHeight + 1
                NowLineRow { id: content; row: slot; view: list; x: 6; y: 1; width: parent.width - 12 }
            }
        }
    }
}
