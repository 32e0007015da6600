import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The event editor's screen: the editor frame around the title and
// location, the place's map while the location text is the stored one,
// the join button while the event has a meeting link, and the form with its labels in a column of their own: all-day, starts,
// ends, calendar, alerts, show as, invitees, and behind the disclosure row
// the repeat, URL and notes rows. Every control writes the EventEditor's
// working copy at once; which rows show, their texts and entries are the
// editor's. Return in the title, location and URL fields saves (unless a
// modifier or an input method holds it).
//
//   EventEditView { editor: appModel.editorHost.eventEditor; onOpenURL: (url) => panel.openURL(url) }
Item {
    id: root

    // A link of the formatted notes was clicked.
    signal openURL(url url)

    // The EventEditor, or null.
    property QtObject editor
    // The editor on show: kept while the screen slides out after its route
    // ended, so that it does not go blank on the way.
    property QtObject shownEditor: null
    onEditorChanged: if (editor) shownEditor = editor

    // The colour under the screen (see EditorScaffold).
    property alias surfaceColor: scaffold.surfaceColor
    readonly property alias scaffold: scaffold
    readonly property alias titleField: titleField

    // The repeat, URL and notes rows fade in when the disclosure row
    // reveals them (with the standard spring, or the reduced-motion ease).
    property bool revealing: false
    readonly property real moreOpacity: root.shownEditor && root.shownEditor.showsMore ? 1 : 0
    property real shownMoreOpacity: moreOpacity
    Behavior on shownMoreOpacity {
        enabled: root.revealing
        PresetAnimation { motion: Motion.standard }
    }

    // The screen takes the keyboard as it comes on: its title field when
    // the editor asks for it, else the frame (Tab goes on from there).
    function takeKeyboard() {
        if (!root.shownEditor || !root.enabled || !root.visible) return
        if (root.shownEditor.focusesTitle) titleField.forceActiveFocus()
        else scaffold.forceActiveFocus()
    }
    onEnabledChanged: if (enabled) Qt.callLater(root.takeKeyboard)
    onVisibleChanged: if (visible) Qt.callLater(root.takeKeyboard)
    onShownEditorChanged: Qt.callLater(root.takeKeyboard)

    Connections {
        target: root.shownEditor
        function onTitleFocusRequested() { if (root.enabled) titleField.forceActiveFocus() }
        // The panel opened on this editor: the keyboard comes back to the
        // field that had it.
        function onFocusRequested() { if (root.enabled) scaffold.forceActiveFocus() }
    }

    QuickEntryColors {
        id: editorColors
        text: root.palette.windowText
        window: root.palette.window
    }

    component RowLabel: Text {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: editorColors.secondary
    }

    // A single-line field of the form: no frame, Return saves.
    component FormField: TextField {
        leftPadding: 0
        rightPadding: 0
        background: Item {}
        color: palette.windowText
        placeholderTextColor: editorColors.tertiary
        Keys.onReturnPressed: (event) => event.accepted = root.shownEditor.returnPressed(event.modifiers)
        Keys.onEnterPressed: (event) => event.accepted = root.shownEditor.returnPressed(event.modifiers)
    }

    EditorScaffold {
        id: scaffold
        objectName: "eventScaffold"
        anchors.fill: parent
        editor: root.shownEditor
        colors: editorColors
        focus: true

        // Title and location.
        Column {
            width: parent.width
            spacing: 2

            FormField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                placeholderText: qsTr("Title")
                Accessible.name: qsTr("Title")
                text: root.shownEditor ? root.shownEditor.title : ""
                onTextEdited: if (root.shownEditor) root.shownEditor.title = text
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }

            FormField {
                id: locationField
                objectName: "locationField"
                width: parent.width
                placeholderText: qsTr("Location")
                Accessible.name: qsTr("Location")
                text: root.shownEditor ? root.shownEditor.location : ""
                onTextEdited: if (root.shownEditor) root.shownEditor.location = text
                font.pixelSize: 13
                color: editorColors.secondary
            }
        }

        LocationMap {
            objectName: "locationMap"
            width: parent.width
            height: 110
            visible: root.shownEditor !== null && root.shownEditor.showsMap
            colors: editorColors
            title: root.shownEditor ? root.shownEditor.placeTitle : ""
            latitude: root.shownEditor ? root.shownEditor.placeLatitude : 0
            longitude: root.shownEditor ? root.shownEditor.placeLongitude : 0
            coordinatesText: root.shownEditor ? root.shownEditor.placeCoordinates : ""
            onOpenRequested: root.shownEditor.openMap()
        }

        JoinMeetingButton {
            objectName: "joinMeeting"
            width: parent.width
            meeting: root.shownEditor ? root.shownEditor.meeting : null
        }

        // The rows, their labels in a column sized to the longest.
        GridLayout {
            objectName: "eventForm"
            width: parent.width
            columns: 2
            columnSpacing: 8
            rowSpacing: 8

            RowLabel { text: qsTr("all-day:") }
            RowLayout {
                Layout.minimumHeight: 22
                EditorCheckBox {
                    objectName: "allDayToggle"
                    text: qsTr("All-day")
                    colors: editorColors
                    checked: root.shownEditor ? root.shownEditor.isAllDay : false
                    onToggled: root.shownEditor.isAllDay = checked
                }
            }

            RowLabel { text: qsTr("starts:") }
            RowLayout {
                spacing: 6
                DayChip {
                    objectName: "startDayChip"
                    date: root.shownEditor ? root.shownEditor.start : new Date()
                    now: root.shownEditor ? root.shownEditor.now : new Date()
                    colors: editorColors
                    onPicked: (date) => root.shownEditor.start = date
                }
                TimeChip {
                    objectName: "startTimeChip"
                    visible: root.shownEditor !== null && !root.shownEditor.isAllDay
                    date: root.shownEditor ? root.shownEditor.start : new Date()
                    colors: editorColors
                    onPicked: (date) => root.shownEditor.start = date
                    onEdited: (date) => root.shownEditor.start = date
                }
            }

            RowLabel { text: qsTr("ends:") }
            RowLayout {
                spacing: 6
                DayChip {
                    objectName: "endDayChip"
                    date: root.shownEditor ? root.shownEditor.end : new Date()
                    earliest: root.shownEditor ? root.shownEditor.earliestEnd : undefined
                    now: root.shownEditor ? root.shownEditor.now : new Date()
                    colors: editorColors
                    onPicked: (date) => root.shownEditor.end = date
                }
                TimeChip {
                    objectName: "endTimeChip"
                    visible: root.shownEditor !== null && !root.shownEditor.isAllDay
                    date: root.shownEditor ? root.shownEditor.end : new Date()
                    durationFrom: root.shownEditor ? root.shownEditor.start : undefined
                    colors: editorColors
                    onPicked: (date) => root.shownEditor.setEndTime(date)
                    onEdited: (date) => root.shownEditor.setEndTime(date)
                }
            }

            RowLabel { text: qsTr("calendar:") }
            PopUpButton {
                objectName: "calendarPicker"
                colors: editorColors
                Accessible.name: qsTr("Calendar")
                text: root.shownEditor ? root.shownEditor.calendarTitle : ""
                dotColor: root.shownEditor ? root.shownEditor.calendarColor : "transparent"
                rows: root.shownEditor ? root.shownEditor.calendarRows : []
                checkedID: root.shownEditor ? root.shownEditor.calendarID : ""
                onChosen: (row) => root.shownEditor.calendarID = row.id
            }

            RowLabel {
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                Layout.topMargin: 3
                text: qsTr("alert:")
            }
            Column {
                objectName: "alertMenus"
                spacing: 6
                Repeater {
                    model: root.shownEditor ? root.shownEditor.alertMenus : []
                    PopUpButton {
                        required property var modelData
                        objectName: "alertPicker" + modelData.index
                        colors: editorColors
                        Accessible.name: modelData.accessibleName
                        text: modelData.title
                        rows: modelData.rows
                        checkedID: modelData.checkedID
                        onChosen: (row) => root.shownEditor.chooseAlert(modelData.index, row.id)
                    }
                }
            }

            RowLabel {
                visible: availabilityPicker.visible
                text: qsTr("show as:")
            }
            PopUpButton {
                id: availabilityPicker
                objectName: "availabilityPicker"
                visible: root.shownEditor !== null && root.shownEditor.showsAvailability
                colors: editorColors
                Accessible.name: qsTr("Show as")
                text: root.shownEditor ? root.shownEditor.availabilityTitle : ""
                rows: root.shownEditor ? root.shownEditor.availabilityRows : []
                checkedID: root.shownEditor ? root.shownEditor.availabilityID : ""
                onChosen: (row) => root.shownEditor.chooseAvailability(row.id)
            }

            RowLabel {
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                Layout.topMargin: 3
                text: qsTr("invitees:")
            }
            ColumnLayout {
                objectName: "invitees"
                Layout.fillWidth: true
                spacing: 8
                AttendeeList {
                    objectName: "guestList"
                    Layout.fillWidth: true
                    visible: root.shownEditor !== null && root.shownEditor.attendees !== null
                    model: root.shownEditor ? root.shownEditor.attendees : null
                }
                GlassButton {
                    id: inviteesButton
                    objectName: "inviteesButton"
                    text: root.shownEditor ? root.shownEditor.inviteesButtonTitle : ""
                    Accessible.name: text
                    Accessible.description: root.shownEditor ? root.shownEditor.inviteesHelpText : ""
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: root.shownEditor ? root.shownEditor.inviteesHelpText : ""
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: root.shownEditor.editInCalendar()
                    FocusRing { shapeRadius: inviteesButton.height / 2 }
                }
            }

            RowLabel {
                visible: repeatPicker.visible
                text: qsTr("repeat:")
            }
            PopUpButton {
                id: repeatPicker
                opacity: root.shownMoreOpacity
                objectName: "repeatPicker"
                visible: root.shownEditor !== null && root.shownEditor.showsRepeat
                colors: editorColors
                Accessible.name: qsTr("Repeat")
                text: root.shownEditor ? root.shownEditor.repeatTitle : ""
                rows: root.shownEditor ? root.shownEditor.repeatRows : []
                checkedID: root.shownEditor ? root.shownEditor.repeatID : ""
                onChosen: (row) => root.shownEditor.chooseRepetition(row.id)
            }

            RowLabel {
                visible: urlField.visible
                text: qsTr("url:")
            }
            FormField {
                id: urlField
                opacity: root.shownMoreOpacity
                objectName: "urlField"
                Layout.fillWidth: true
                visible: root.shownEditor !== null && root.shownEditor.showsMore
                placeholderText: qsTr("None")
                Accessible.name: qsTr("url:")
                text: root.shownEditor ? root.shownEditor.url : ""
                onTextEdited: if (root.shownEditor) root.shownEditor.url = text
                font.pixelSize: 13
                // Text that cannot be saved as a link, in the error line's red.
                color: root.shownEditor && root.shownEditor.isURLInvalid ? scaffold.red : palette.windowText
            }

            RowLabel {
                visible: notesBlock.visible
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                Layout.topMargin: 2
                text: qsTr("notes:")
            }
            Item {
                id: notesBlock
                opacity: root.shownMoreOpacity
                objectName: "notesBlock"
                Layout.fillWidth: true
                visible: root.shownEditor !== null && root.shownEditor.showsMore
                implicitHeight: formattedNotes.visible ? formattedNotes.implicitHeight : notesField.height

                Column {
                    id: formattedNotes
                    objectName: "formattedNotes"
                    width: parent.width
                    visible: root.shownEditor !== null && root.shownEditor.showsFormattedNotes
                    spacing: 4
                    NotesView {
                        objectName: "notesView"
                        width: parent.width
                        heading: ""
                        notes: root.shownEditor && formattedNotes.visible ? root.shownEditor.storedNotes : ""
                        onLinkActivated: (url) => root.openURL(url)
                    }
                    Text {
                        objectName: "formattedNotesHint"
                        width: parent.width
                        text: root.shownEditor ? root.shownEditor.formattedNotesHint : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: editorColors.secondary
                    }
                }

                TextArea {
                    id: notesField
                    objectName: "notesField"
                    width: parent.width
                    visible: !formattedNotes.visible
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 2
                    bottomPadding: 2
                    wrapMode: TextEdit.Wrap
                    placeholderText: qsTr("None")
                    Accessible.name: qsTr("Notes")
                    text: root.shownEditor ? root.shownEditor.notes : ""
                    onTextChanged: if (root.shownEditor && text !== root.shownEditor.notes) root.shownEditor.notes = text
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 13
                    color: palette.windowText
                    placeholderTextColor: editorColors.tertiary
                    background: Item {}
                    readonly property real lineHeight: font.pixelSize * 1.3
                    // From three lines up to twelve, then it scrolls with the form.
                    height: Math.max(3 * lineHeight, Math.min(implicitHeight, 12 * lineHeight)) + topPadding + bottomPadding
                    // Tab leaves the notes for the next control rather than
                    // typing a tab.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }

            // The disclosure row, in the place of the repeat, URL and notes rows.
            Item {
                visible: disclosure.visible
                implicitWidth: 1
            }
            HoverButtonStyle {
                id: disclosure
                objectName: "disclosureButton"
                Layout.leftMargin: -7
                visible: root.shownEditor !== null && !root.shownEditor.showsMore
                focusPolicy: Qt.StrongFocus
                text: root.shownEditor ? root.shownEditor.disclosureTitle : ""
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    root.revealing = true
                    root.shownEditor.revealMore()
                }
                contentItem: Row {
                    spacing: 5
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: disclosure.text
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: disclosure.foreground
                    }
                    Glyph {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9
                        height: 9
                        weight: 0.14
                        name: "chevron.down"
                        color: disclosure.foreground
                    }
                }
            }
        }
    }
}
