// The agenda's scrolling list of day sections, bound to an AgendaListModel:
// one delegate per flattened row (day header, "No events", all-day, overdue
// group, reminder, timed event, now line) and 240 of empty space after the
// last day. Every text from the user's data is plain text. With a
// `coordinator` (an AgendaScrollCoordinator) it reports its laid-out rows, its
// scroll phase and the end of each scroll animation, and executes the
// coordinator's scroll commands.
import QtQuick
import QtQuick.Controls
import Quillet.Kit

ListView {
    id: list

    // An AgendaListModel.
    property QtObject listModel
    // An AgendaScrollCoordinator, or null.
    property QtObject coordinator
    readonly property color red: "#ff3b30"
    readonly property color primaryText: palette.windowText
    readonly property color secondaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.6)
    readonly property color tertiaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.35)

    model: listModel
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
        const items = []
        const children = contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.kind === undefined || child.day === undefined)
                continue
            items.push({ day: child.day, rowID: child.kind === 0 ? "" : child.rowID, top: child.y, height: child.height })
        }
        coordinator.reportItems(contentY, height, contentHeight, items)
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
    onCountChanged: Qt.callLater(reportItems)
    onDraggingChanged: reportPhase()
    onFlickingChanged: reportPhase()
    onCoordinatorChanged: Qt.callLater(reportItems)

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
        function onPositionAtDay(day) {
            const index = list.listModel ? list.listModel.indexOfDay(day) : -1
            if (index < 0)
                return
            scrollAnimation.stop()
            list.positionViewAtIndex(index, ListView.Beginning)
        }
    }

    delegate: Loader {
        id: row
        required property int index
        required property int kind
        required property var day
        required property string rowID
        required property string title
        required property string subtitle
        required property string timeText
        required property string endTimeText
        required property string accessibleName
        required property color itemColor
        required property bool isToday
        required property real contentOpacity
        required property bool isStruckThrough
        required property bool subtitleIsAccented
        required property bool isCollapsed

        objectName: "agendaRow-" + (kind === 0 ? "header" : rowID)
        width: list.width
        sourceComponent: [headerRow, noEventsRow, allDayRow, overdueRow, itemRow, itemRow, nowRow][kind]

        Component {
            id: headerRow
            Item {
                implicitHeight: 14 + headerTitle.implicitHeight + 4
                Accessible.role: Accessible.Heading
                Accessible.name: row.accessibleName
                Row {
                    x: 6 + 10
                    y: 14
                    spacing: 6
                    Text {
                        id: headerTitle
                        text: row.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: row.isToday ? list.red : list.primaryText
                    }
                    Text {
                        anchors.baseline: headerTitle.baseline
                        text: row.subtitle
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: list.secondaryText
                    }
                }
            }
        }

        Component {
            id: noEventsRow
            Item {
                implicitHeight: noEvents.implicitHeight + 12
                Text {
                    id: noEvents
                    x: 6 + 10
                    y: 6
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: list.tertiaryText
                }
            }
        }

        Component {
            id: allDayRow
            Item {
                implicitHeight: 24
                Accessible.name: row.accessibleName
                Rectangle {
                    x: 6 + 10
                    width: 3
                    height: 14
                    radius: 1.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: row.itemColor
                }
                Text {
                    x: 6 + 18
                    width: 44
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.timeText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: list.secondaryText
                }
                Text {
                    x: 6 + 70
                    width: parent.width - x - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: list.primaryText
                }
            }
        }

        Component {
            id: overdueRow
            Item {
                implicitHeight: 26
                Text {
                    x: 6 + 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: (row.isCollapsed ? "▸ " : "▾ ") + row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: list.red
                }
            }
        }

        Component {
            id: itemRow
            Item {
                implicitHeight: Math.max(34, itemTitle.implicitHeight + itemSubtitle.implicitHeight + 10)
                opacity: row.contentOpacity
                Accessible.name: row.accessibleName
                Column {
                    x: 6 + 10
                    width: 44
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: row.timeText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: list.primaryText
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        visible: text.length > 0
                        text: row.endTimeText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: list.secondaryText
                    }
                }
                Rectangle {
                    x: 6 + 60
                    width: 3
                    height: parent.height - 10
                    radius: 1.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: row.itemColor
                }
                Column {
                    x: 6 + 70
                    width: parent.width - x - 16
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        id: itemTitle
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        font.strikeout: row.isStruckThrough
                        color: list.primaryText
                    }
                    Text {
                        id: itemSubtitle
                        width: parent.width
                        visible: text.length > 0
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: row.subtitleIsAccented ? (row.kind === 4 ? list.red : row.itemColor) : list.secondaryText
                    }
                }
            }
        }

        Component {
            id: nowRow
            Item {
                implicitHeight: 9
                Accessible.name: row.accessibleName
                Rectangle {
                    id: dot
                    x: 6 + 61.5
                    width: 7
                    height: 7
                    radius: 3.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: list.red
                }
                Rectangle {
                    anchors.left: dot.right
                    anchors.right: parent.right
                    anchors.rightMargin: 6 + 10
                    height: 1.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: list.red
                }
            }
        }
    }
}
