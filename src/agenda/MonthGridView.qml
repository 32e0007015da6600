import QtQuick
import QtQuick.Window
import Quillet.Kit
import Quillet.Agenda

// The month calendar above the agenda: a header with the month's title and
// the paging buttons, the weekday row, and six weeks of days that page month
// by month (buttons, Today, touchpad swipes). Everything it shows comes from
// the app model through `MonthGrid`; it keeps nothing but hover and layout.
//
//   MonthGridView {
//       host: monthHost.host            // AppMonthGridHost
//       eventsRevision: monthHost.eventsRevision
//       highlightsSelectedWeek: monthHost.highlightsSelectedWeek
//       theme: "glass"
//   }
Item {
    id: root

    // The app model's adapter (AppMonthGridHost): it implements
    // MonthGridHost and has the properties displayedMonth, selectedDate, now
    // and navigationRevision.
    property QtObject host: null
    property int eventsRevision: 0
    property bool highlightsSelectedWeek: true
    // The panel theme: "glass", "darkList", "midnight" or "paper".
    property string theme: "glass"
    readonly property alias grid: grid

    // Colours of the surrounding text (the theme sets the palette).
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color primaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.85)
    readonly property color secondaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.5)
    readonly property color tertiaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.26)
    readonly property color redColor: dark ? "#ff453a" : "#ff3b30"
    // The standard overlay fill at its four levels (1 base … 4 quaternary).
    function fill(level) {
        const light = [0.20, 0.16, 0.12, 0.08]
        const darker = [0.36, 0.32, 0.24, 0.18]
        return Qt.rgba(0.47, 0.47, 0.5, (dark ? darker : light)[level - 1])
    }

    readonly property real rowHeight: 34
    readonly property real pageSpacing: 12

    implicitWidth: 7 * 40
    implicitHeight: column.implicitHeight

    MonthGrid {
        id: grid
        host: root.host
        displayedMonth: root.host ? root.host.displayedMonth : new Date(NaN)
        selectedDate: root.host ? root.host.selectedDate : new Date(NaN)
        now: root.host ? root.host.now : new Date(NaN)
        eventsRevision: root.eventsRevision
        highlightsSelectedWeek: root.highlightsSelectedWeek
        reduceMotion: Motion.reducedMotion
        // Hosts that count their navigations to a day let the swipe drop a
        // pending page that would leave that day's month.
        navigationRevision: root.host && root.host.navigationRevision !== undefined ? root.host.navigationRevision : 0
    }

    // The swipe watches the window's scrolling while the grid is on screen.
    readonly property bool onScreen: visible && Window.window !== null
    onOnScreenChanged: onScreen ? grid.appear(Window.window) : grid.disappear()
    Component.onCompleted: if (onScreen) grid.appear(Window.window)
    Component.onDestruction: grid.disappear()

    HoverHandler {
        onHoveredChanged: grid.setHovering(hovered)
    }

    // While the pages spring or slide, their place is read at every frame
    // drawn, so the motion keeps step with the display.
    FrameAnimation {
        running: grid.swipe !== null && grid.swipe.isAnimating
        onTriggered: grid.swipe.refreshOffset()
    }

    Column {
        id: column
        width: parent.width
        spacing: 6

        // ---- header ----
        Row {
            id: header
            objectName: "monthHeader"
            width: parent.width
            height: 24
            leftPadding: 4
            spacing: 2

            Row {
                id: title
                objectName: "monthTitle"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Accessible.role: Accessible.StaticText
                Accessible.name: grid.monthName + " " + grid.year

                CrossFadeText {
                    objectName: "monthName"
                    text: grid.monthName
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    font.family: root.theme === "paper" ? "serif" : Qt.application.font.family
                    color: root.primaryColor
                }
                CrossFadeText {
                    objectName: "monthYear"
                    text: grid.year
                    font.pixelSize: 15
                    color: root.secondaryColor
                }
            }

            Item {
                width: header.width - header.leftPadding - title.width - buttons.width - 2 * header.spacing
                height: 1
            }

            Row {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                GridNavButton {
                    objectName: "previousMonth"
                    chevron: "left"
                    help: grid.previousMonthHelp
                    onClicked: grid.showPreviousMonth()
                }
                HoverButtonStyle {
                    id: todayButton
                    objectName: "todayButton"
                    // A click leaves the keyboard with the quick-entry field.
                    focusPolicy: Qt.TabFocus
                    text: grid.todayTitle
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    onClicked: grid.goToToday()
                    ToolTipText { target: todayButton; text: grid.todayTooltip }
                }
                GridNavButton {
                    objectName: "nextMonth"
                    chevron: "right"
                    help: grid.nextMonthHelp
                    onClicked: grid.showNextMonth()
                }
            }
        }

        // ---- weekday row ----
        Rectangle {
            objectName: "weekdayRow"
            width: parent.width
            height: 20
            radius: 6
            color: root.fill(4)
            Accessible.ignored: true

            Row {
                anchors.fill: parent
                Repeater {
                    model: grid.weekdaySymbols
                    Text {
                        required property string modelData
                        required property int index
                        readonly property bool isToday: index === grid.todayColumn
                        objectName: "weekday" + index
                        width: parent.width / 7
                        height: parent.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        text: modelData
                        font.pixelSize: 10
                        font.weight: isToday ? Font.Bold : Font.DemiBold
                        color: isToday ? root.redColor : root.secondaryColor
                    }
                }
            }
        }

        // ---- pages ----
        Item {
            id: pageArea
            objectName: "pageArea"
            width: parent.width
            height: 6 * root.rowHeight
            onWidthChanged: grid.setPageAreaWidth(width)
            Component.onCompleted: grid.setPageAreaWidth(width)

            // Neighbouring pages stay visible 12 points beyond each side
            // while they slide; nothing further out is drawn.
            Item {
                x: -root.pageSpacing
                width: parent.width + 2 * root.pageSpacing
                height: parent.height
                clip: true

                Row {
                    id: pageStack
                    objectName: "pageStack"
                    x: root.pageSpacing + (grid.swipe ? grid.swipe.offset : 0)
                       - grid.displayedPageIndex * (pageArea.width + root.pageSpacing)
                    spacing: root.pageSpacing

                    Repeater {
                        model: grid.pages
                        MonthDaysPage {
                            required property MonthPage page
                            monthPage: page
                            view: root
                            width: pageArea.width
                            height: pageArea.height
                            // Under reduced motion a new month cross-fades in.
                            opacity: 0
                            Component.onCompleted: fadeIn.start()
                            NumberAnimation on opacity {
                                id: fadeIn
                                running: false
                                to: 1
                                duration: grid.reduceMotion ? Motion.reducedMotionSubstitute.durationMs : 0
                                easing: Motion.reducedMotionSubstitute.easing
                            }
                        }
                    }
                }
            }
        }
    }
}
