import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The reminder editor's screen: the editor frame around the title and
// notes, then the rows date, time, list and priority. Every field writes
// the ReminderEditor's working copy at once; nothing is kept here. Return
// in the title saves (unless a modifier or an input method holds it).
//
//   ReminderEditView { editor: appModel.editorHost.reminderEditor }
Item {
    id: root

    // The ReminderEditor, or null.
    property QtObject editor
    // The editor on show: kept while the screen slides out after its route
    // ended, so that it does not go blank on the way.
    property QtObject shownEditor: null
    onEditorChanged: if (editor) shownEditor = editor

    // The colour under the screen (see EditorScaffold).
    property alias surfaceColor: scaffold.surfaceColor
    readonly property alias scaffold: scaffold
    readonly property alias titleField: titleField

    // The screen takes the keyboard as it comes on: its title field when
    // the editor asks for it, else the frame (Tab goes on from there).
    function takeKeyboard() {
        if (!root.shownEditor || !root.enabled || !root.visible) return
        if (root.shownEditor.focusesTitle) titleField.forceActiveFocus()
        else scaffold.forceActiveFocus()
    }
    onEnabledChanged: if (enabled) Qt.callLater(root.takeKeyboard)
    onShownEditorChanged: Qt.callLater(root.takeKeyboard)

    Connections {
        target: root.shownEditor
        function onTitleFocusRequested() { if (root.enabled) titleField.forceActiveFocus() }
        // The panel opened on this editor: the keyboard comes back to the
        // field that had it.
        function onFocusRequested() { if (root.enabled) scaffold.forceActiveFocus() }
    }

    QuickEntryColors {
        id: colors
        text: root.palette.windowText
        window: root.palette.window
    }

    component RowLabel: Text {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: colors.secondary
    }

    EditorScaffold {
        id: scaffold
        objectName: "reminderScaffold"
        anchors.fill: parent
        editor: root.shownEditor
        colors: colors
        focus: true

        // Title and notes.
        Column {
            width: parent.width
            spacing: 2

            TextField {
                id: titleField
                objectName: "titleField"
                width: parent.width
                leftPadding: 0
                rightPadding: 0
                placeholderText: qsTr("Title")
                Accessible.name: qsTr("Title")
                text: root.shownEditor ? root.shownEditor.title : ""
                onTextEdited: if (root.shownEditor) root.shownEditor.title = text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: palette.windowText
                placeholderTextColor: colors.tertiary
                background: Item {}
                Keys.onReturnPressed: (event) => event.accepted = root.shownEditor.returnPressed(event.modifiers)
                Keys.onEnterPressed: (event) => event.accepted = root.shownEditor.returnPressed(event.modifiers)
            }

            TextArea {
                id: notesField
                objectName: "notesField"
                width: parent.width
                leftPadding: 0
                rightPadding: 0
                topPadding: 2
                bottomPadding: 2
                wrapMode: TextEdit.Wrap
                placeholderText: qsTr("Notes")
                Accessible.name: qsTr("Notes")
                text: root.shownEditor ? root.shownEditor.notes : ""
                onTextChanged: if (root.shownEditor && text !== root.shownEditor.notes) root.shownEditor.notes = text
                textFormat: TextEdit.PlainText
                font.pixelSize: 13
                color: colors.secondary
                placeholderTextColor: colors.tertiary
                background: Item {}
                // Up to twelve lines, then it scrolls with the form.
                height: Math.min(implicitHeight, 12 * font.pixelSize * 1.3 + topPadding + bottomPadding)
                // Tab leaves the notes for the next control rather than
                // typing a tab.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }

        // The rows, their labels in a column of their own.
        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 8

            RowLabel { text: qsTr("date:") }
            RowLayout {
                spacing: 6
                // As high with the chip hidden as with it shown.
                Layout.minimumHeight: 22
                EditorCheckBox {
                    objectName: "dateToggle"
                    text: qsTr("Date")
                    colors: colors
                    checked: root.shownEditor ? root.shownEditor.hasDate : false
                    onToggled: root.shownEditor.hasDate = checked
                }
                DayChip {
                    objectName: "dayChip"
                    visible: root.shownEditor !== null && root.shownEditor.hasDate
                    date: root.shownEditor ? root.shownEditor.due : new Date()
                    now: root.shownEditor ? root.shownEditor.now : new Date()
                    colors: colors
                    onPicked: (date) => root.shownEditor.due = date
                }
            }

            RowLabel { text: qsTr("time:") }
            RowLayout {
                spacing: 6
                Layout.minimumHeight: 22
                EditorCheckBox {
                    objectName: "timeToggle"
                    text: qsTr("Time")
                    colors: colors
                    checked: root.shownEditor ? root.shownEditor.hasTime : false
                    onToggled: root.shownEditor.hasTime = checked
                }
                TimeChip {
                    objectName: "timeChip"
                    visible: root.shownEditor !== null && root.shownEditor.hasTime
                    date: root.shownEditor ? root.shownEditor.due : new Date()
                    colors: colors
                    onPicked: (date) => root.shownEditor.due = date
                    onEdited: (date) => root.shownEditor.due = date
                }
            }

            RowLabel { text: qsTr("list:") }
            PopUpButton {
                objectName: "listPicker"
                colors: colors
                text: root.shownEditor ? root.shownEditor.listTitle : ""
                dotColor: root.shownEditor ? root.shownEditor.listColor : "transparent"
                rows: root.shownEditor ? root.shownEditor.listRows : []
                checkedID: root.shownEditor ? root.shownEditor.listID : ""
                onChosen: (row) => root.shownEditor.listID = row.id
            }

            RowLabel { text: qsTr("priority:") }
            PopUpButton {
                objectName: "priorityPicker"
                colors: colors
                text: root.shownEditor ? root.shownEditor.priorityTitle : ""
                rows: root.shownEditor ? root.shownEditor.priorityRows : []
                checkedID: root.shownEditor ? String(root.shownEditor.priority) : ""
                onChosen: (row) => root.shownEditor.priority = Number(row.id)
            }
        }
    }
}
