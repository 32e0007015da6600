import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Kit.Settings

// A global shortcut's recorder: a button that shows the shortcut and, once
// pressed, records the next key typed with its modifiers; beside it a button
// that removes the shortcut, and under it the reason the shortcut does not
// work, while there is one. The recording ends when the button loses the
// focus, the window goes away or the field is destroyed (ShortcutRecorder
// holds the rules).
//
//   ShortcutRecorderField {
//       accessibleLabel: qsTr("Show and hide Quillet")
//       recorder: ShortcutRecorder { shortcuts: settings.shortcuts; name: "togglePanel" }
//   }
ColumnLayout {
    id: root

    required property ShortcutRecorder recorder
    // What the recorder is for, for assistive technology (the row's title).
    property string accessibleLabel: qsTr("Shortcut")
    property bool dark: false

    readonly property font calloutFont: Qt.font({
        family: Qt.application.font.family,
        pointSize: Math.max(1, Qt.application.font.pointSize - 1)
    })

    spacing: 4

    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: 4

        Button {
            id: field
            objectName: "shortcutField"
            readonly property bool recording: root.recorder.recording
            text: root.recorder.displayText
            focusPolicy: Qt.StrongFocus
            padding: 4
            horizontalPadding: 10

            Accessible.role: Accessible.Button
            Accessible.name: root.accessibleLabel
            Accessible.description: root.recorder.displayText
            Accessible.onPressAction: AccessiblePress.click(field)

            contentItem: Text {
                text: field.text
                textFormat: Text.PlainText
                font: field.font
                color: field.recording ? field.palette.placeholderText : field.palette.buttonText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            // Wide enough for the usual shortcuts, so that the field keeps
            // its size between them; ringed in the accent while recording.
            background: Rectangle {
                objectName: "shortcutFieldBackground"
                implicitWidth: 150
                implicitHeight: 24
                radius: 5
                color: field.down ? Qt.darker(field.palette.button, 1.08) : field.palette.button
                border.color: field.recording || field.visualFocus ? field.palette.highlight
                                                                   : root.dark ? Qt.rgba(1, 1, 1, 0.16)
                                                                               : Qt.rgba(0, 0, 0, 0.16)
                border.width: field.recording ? 2 : 1
            }

            onClicked: {
                forceActiveFocus(Qt.MouseFocusReason)
                root.recorder.start()
            }
            onActiveFocusChanged: if (!activeFocus) root.recorder.cancel()

            // While recording every key is the recorder's, the window's own
            // shortcuts (Ctrl+W, Ctrl+Q) included.
            Keys.onShortcutOverride: (event) => { event.accepted = root.recorder.recording }
            Keys.onPressed: (event) => { event.accepted = root.recorder.press(event.key, event.modifiers) }
        }

        Button {
            id: clearButton
            objectName: "shortcutClearButton"
            readonly property bool shown: root.recorder.hasShortcut && !root.recorder.recording
            // Kept in the layout while hidden, so that the field does not move.
            opacity: shown ? 1 : 0
            enabled: shown
            flat: true
            focusPolicy: Qt.TabFocus
            padding: 2
            implicitWidth: 20
            implicitHeight: 20

            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Remove Shortcut")
            Accessible.ignored: !shown
            Accessible.onPressAction: AccessiblePress.click(clearButton)

            contentItem: Glyph {
                name: "xmark.circle.fill"
                color: clearButton.palette.placeholderText
                cutColor: clearButton.palette.window
            }
            background: null

            onClicked: root.recorder.clear()
        }
    }

    Label {
        objectName: "shortcutError"
        Layout.alignment: Qt.AlignRight
        Layout.maximumWidth: 280
        visible: text !== ""
        text: root.recorder.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignRight
        font: root.calloutFont
        color: root.dark ? "#ff7b72" : "#c4261d"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The window closing or going to the back ends a recording, as the
    // focus leaving the field does.
    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (!root.Window.window.visible) root.recorder.cancel()
        }
        function onActiveChanged() {
            if (!root.Window.window.active) root.recorder.cancel()
        }
    }

    Component.onDestruction: if (root.recorder) root.recorder.cancel()
}
