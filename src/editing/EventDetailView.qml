import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The read-only screen of one event: the header (back, Edit for an event
// that can be edited, Show in Calendar), then under it, scrolling, the
// calendar, title and times, the join button, the place, the web link, the
// guests and the notes, each only when the event has it. The texts, the
// sections' conditions and the actions are the EventDetailModel's.
//
// Keys while the screen holds the keyboard (it takes it as it comes on):
// Escape and the left arrow go back; Return joins the meeting, once per
// press, and passes on when there is none; Ctrl+O shows the event in the
// calendar application.
//
//   EventDetailView { detail: appModel.editorHost.eventDetail; onOpenURL: (url) => panel.openURL(url) }
FocusScope {
    id: root

    // The EventDetailModel, or null.
    property QtObject detail
    readonly property alias flickable: flickable

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color ink: palette.windowText
    readonly property color secondary: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property color tertiary: Qt.rgba(ink.r, ink.g, ink.b, 0.3)
    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    readonly property bool active: visible && enabled && detail !== null

    // A link of the screen (the web link, a link in the notes) to open
    // through the panel's link handling.
    signal openURL(url url)

    function takeKeyboard() {
        if (root.active) root.forceActiveFocus()
    }
    onActiveChanged: if (active) Qt.callLater(root.takeKeyboard)
    Connections {
        target: root.detail
        function onFocusRequested() { root.takeKeyboard() }
    }

    Keys.onPressed: (event) => {
        if (!root.detail) return
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return
        switch (event.key) {
        case Qt.Key_Escape:
        case Qt.Key_Left:
            root.detail.back()
            event.accepted = true
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            event.accepted = root.detail.returnPressed(event.isAutoRepeat)
            break
        }
    }

    // A row of a symbol and what it tells, the two on one baseline.
    component DetailRow: RowLayout {
        id: detailRow
        property string symbol
        default property alias content: holder.data
        Layout.fillWidth: true
        spacing: 8
        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 16
            Layout.preferredHeight: 17
            Glyph {
                anchors.centerIn: parent
                width: 12
                height: 12
                weight: 0.11
                name: detailRow.symbol
                color: root.secondary
                cutColor: palette.window
            }
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        }
    }

    // A text that acts as a link: the accent colour, underlined on hover.
    component LinkText: Text {
        id: link
        property bool live: true
        signal activated()
        width: parent ? parent.width : implicitWidth
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        font.underline: live && linkHover.hovered
        color: live ? root.accent : root.ink
        HoverHandler {
            id: linkHover
            enabled: link.live
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: link.live
            onTapped: link.activated()
        }
        Accessible.role: live ? Accessible.Link : Accessible.StaticText
        Accessible.name: text
        Accessible.onPressAction: if (live) link.activated()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "detailHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10
            Layout.bottomMargin: 4

            BackButton {
                objectName: "backButton"
                title: root.detail ? root.detail.backTitle : ""
                helpText: root.detail ? root.detail.backHelpText : ""
                onClicked: if (root.detail) root.detail.back()
            }
            Item { Layout.fillWidth: true }
            HoverButtonStyle {
                id: editButton
                objectName: "editButton"
                visible: root.detail !== null && root.detail.canEdit
                text: root.detail ? root.detail.editTitle : ""
                font.pixelSize: 13
                font.weight: Font.Medium
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.detail ? root.detail.editHelpText : ""
                onClicked: if (root.detail) root.detail.edit()
            }
            HoverButtonStyle {
                id: showInCalendar
                objectName: "showInCalendarButton"
                implicitWidth: 28
                Accessible.name: root.detail ? root.detail.showInCalendarTitle : ""
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.detail ? root.detail.showInCalendarHelpText : ""
                onClicked: if (root.detail) root.detail.showInCalendar()
                contentItem: Item {
                    Glyph {
                        anchors.centerIn: parent
                        width: 13
                        height: 13
                        weight: 0.12
                        name: "arrow.up.forward.app"
                        color: showInCalendar.foreground
                    }
                }
            }
        }

        Flickable {
            id: flickable
            objectName: "detailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 6 + 18
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: sections
                objectName: "detailSections"
                x: 18
                y: 6
                width: flickable.width - 36
                spacing: 16

                // Calendar, title, days and times.
                ColumnLayout {
                    objectName: "titleBlock"
                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        spacing: 6
                        Rectangle {
                            objectName: "calendarDot"
                            implicitWidth: 8
                            implicitHeight: 8
                            radius: 4
                            color: root.detail ? root.detail.color : "gray"
                        }
                        Text {
                            objectName: "calendarTitle"
                            Layout.maximumWidth: sections.width - 40
                            text: root.detail ? root.detail.calendarTitle : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: root.secondary
                        }
                        Glyph {
                            id: repeatSymbol
                            objectName: "repeatSymbol"
                            visible: root.detail !== null && root.detail.isRecurring
                            implicitWidth: 10
                            implicitHeight: 10
                            weight: 0.12
                            name: "repeat"
                            color: root.tertiary
                            Accessible.role: Accessible.Graphic
                            Accessible.name: root.detail ? root.detail.repeatHelpText : ""
                            HoverHandler { id: repeatHover }
                            FittedToolTip {
                                visible: repeatHover.hovered
                                delay: 600
                                text: root.detail ? root.detail.repeatHelpText : ""
                            }
                        }
                    }

                    TextEdit {
                        objectName: "detailTitle"
                        Layout.fillWidth: true
                        text: root.detail ? root.detail.title : ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        font.strikeout: root.detail !== null && root.detail.isCancelled
                        color: root.ink
                        selectionColor: root.dark ? "#3f638b" : "#b3d7ff"
                        selectedTextColor: root.ink
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "dateLine"
                            Layout.fillWidth: true
                            text: root.detail ? root.detail.dateLine : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: root.ink
                        }
                        Text {
                            objectName: "timeLine"
                            Layout.fillWidth: true
                            text: root.detail ? root.detail.timeLine : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: root.secondary
                        }
                    }
                }

                JoinMeetingButton {
                    objectName: "joinMeeting"
                    Layout.fillWidth: true
                    meeting: root.detail ? root.detail.meeting : null
                }

                DetailRow {
                    objectName: "locationRow"
                    visible: root.detail !== null && root.detail.hasLocation
                    symbol: "mappin.and.ellipse"
                    LinkText {
                        objectName: "locationLink"
                        text: root.detail ? root.detail.location : ""
                        onActivated: root.detail.openLocation()
                    }
                }

                DetailRow {
                    objectName: "webLinkRow"
                    visible: root.detail !== null && root.detail.hasWebLink
                    symbol: "link"
                    LinkText {
                        objectName: "webLink"
                        text: root.detail ? root.detail.webLinkTitle : ""
                        live: root.detail !== null && root.detail.webLink.toString().length > 0
                        onActivated: root.openURL(root.detail.webLink)
                        HoverHandler { id: webHover }
                        FittedToolTip {
                            visible: webHover.hovered && parent.live
                            delay: 500
                            text: root.detail ? root.detail.webLink.toString() : ""
                        }
                    }
                }

                AttendeeList {
                    objectName: "guestList"
                    Layout.fillWidth: true
                    visible: root.detail !== null && root.detail.attendees !== null
                    model: root.detail ? root.detail.attendees : null
                }

                NotesView {
                    objectName: "notesView"
                    Layout.fillWidth: true
                    visible: root.detail !== null && root.detail.hasNotes
                    heading: root.detail ? root.detail.notesHeading : ""
                    notes: root.detail ? root.detail.notes : ""
                    onLinkActivated: (url) => root.openURL(url)
                }
            }
        }
    }

    // Ctrl+O, while this is the screen on show.
    Item {
        opacity: 0
        Accessible.ignored: true
        Item {
            objectName: "showInCalendarCommand"
            property string title: root.detail ? root.detail.showInCalendarTitle : ""
            Shortcut {
                sequence: "Ctrl+O"
                enabled: root.active
                onActivated: root.detail.showInCalendar()
            }
        }
    }
}
