import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.QuickEntry

// The one-line input of the agenda screen: the entry row (icon, text
// field, Clear, the "More" menu), the draft's card while there is a draft,
// and the error line. Its keys also drive the agenda (QuickEntryField).
//
//   QuickEntryView {
//       host: AppQuickEntryHost { appModel: … }
//       commands: …the AppCommands…
//       theme: "glass"
//   }
Item {
    id: root

    // The QuickEntryHost: the quick-entry model and the agenda around it.
    property QtObject host
    // The program's command set (AppCommands), or null.
    property QtObject commands
    // The panel theme: "glass", "darkList", "midnight" or "paper". The
    // quick entry draws with the palette that the theme sets; no part of it
    // differs by the theme's name.
    property string theme: "glass"

    readonly property alias field: field
    readonly property alias textField: textField
    // The QuickEntryModel, or null.
    readonly property QtObject model: field.model
    readonly property bool hasDraft: preview.preview.hasDraft
    readonly property bool isThinking: model ? model.isThinking : false
    // Whether the window shows: the endless animations stop with it.
    readonly property bool onScreen: Window.visibility !== Window.Hidden
    readonly property string errorMessage: model ? model.errorMessage : ""

    implicitWidth: 336
    implicitHeight: column.height

    QuickEntryColors {
        id: colors
        text: root.palette.windowText
        window: root.palette.window
    }

    QuickEntryField {
        id: field
        host: root.host
        composing: textField.inputMethodComposing
        textField: textField
        onFocusRequested: textField.forceActiveFocus()
    }

    Component.onCompleted: field.appear()

    // Where the quick entry's announcements ("Added Lunch") reach assistive
    // technologies: an alert item whose name is the one being made. Between
    // announcements it has no name and is left out of the tree.
    Item {
        id: announcement
        objectName: "announcement"
        width: 0
        height: 0
        readonly property string text: root.model ? root.model.announcer.text : ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        Accessible.ignored: text === ""
    }
    Binding {
        target: root.model ? root.model.announcer : null
        property: "target"
        value: announcement
        when: root.model !== null
    }

    Column {
        id: column
        width: root.width
        spacing: 8

        // ---- the entry row ----
        Rectangle {
            id: entryRow
            objectName: "entryRow"
            width: parent.width
            height: 34
            radius: 10
            color: colors.fill(4)

            Glyph {
                id: icon
                objectName: "entryIcon"
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 13; height: 13
                weight: 0.14
                name: root.model && root.model.usesLanguageModel ? "sparkles" : "plus"
                color: root.isThinking ? colors.accent : colors.secondary

                SequentialAnimation on opacity {
                    id: pulse
                    running: root.isThinking && root.onScreen
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
                    onRunningChanged: if (!running) icon.opacity = 1
                }
            }

            TextField {
                id: textField
                objectName: "entryField"
                x: icon.x + 16 + 8
                width: clearButton.x - x - 8
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                leftPadding: 0
                rightPadding: 0
                background: null
                font.pixelSize: 14
                color: colors.primary
                selectionColor: colors.accent
                selectedTextColor: "white"
                placeholderText: root.model ? root.model.placeholder : ""
                placeholderTextColor: colors.secondary
                Accessible.name: "New event"
                text: root.model ? root.model.text : ""
                onTextEdited: if (root.model) root.model.text = text
                // A composition keeps its keys from the panel's shortcuts too.
                Keys.onShortcutOverride: (event) => {
                    event.accepted = field.keepsFromShortcuts(event.modifiers)
                }
                Keys.onPressed: (event) => {
                    event.accepted = field.handleKey(event.key, event.modifiers, event.isAutoRepeat)
                }
            }

            // The Clear button, while there is text.
            Item {
                id: clearButton
                objectName: "clearButton"
                x: menuButton.x - width - 8
                anchors.verticalCenter: parent.verticalCenter
                width: field.hasText ? 14 : 0
                height: 14
                visible: progress > 0
                enabled: field.hasText

                property real progress: field.hasText ? 1 : 0
                Behavior on progress { PresetAnimation { motion: Motion.highlight; reducible: false } }
                Behavior on width { PresetAnimation { motion: Motion.highlight; reducible: false } }

                Glyph {
                    anchors.centerIn: parent
                    width: 14; height: 14
                    name: "xmark.circle.fill"
                    color: colors.tertiary
                    cutColor: colors.dark ? "#3a3a3c" : "#f2f2f7"
                    opacity: clearButton.progress
                    scale: Motion.reducedMotion ? 1 : 0.6 + 0.4 * clearButton.progress
                }
                MouseArea {
                    id: clearArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    onClicked: field.clear()
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Clear"
                Accessible.onPressAction: if (clearButton.enabled) field.clear()
                ToolTip.visible: clearArea.containsMouse
                ToolTip.delay: 600
                ToolTip.text: "Clear"
            }

            PanelMenu {
                id: menuButton
                objectName: "panelMenuButton"
                x: parent.width - width - 4
                anchors.verticalCenter: parent.verticalCenter
                commands: root.commands
                colors: colors
            }
        }

        // ---- the draft's card ----
        Item {
            id: previewSlot
            objectName: "previewSlot"
            width: parent.width
            // 0: out, 1: in place.
            property real progress: preview.preview.hasDraft ? 1 : 0
            property bool removing: !preview.preview.hasDraft
            readonly property bool reduced: Motion.reducedMotion
            Behavior on progress { PresetAnimation { motion: Motion.standard } }

            visible: progress > 0
            // The slot's own height follows the card in and out, so that
            // everything below moves with it.
            height: visible ? Math.max(0, (preview.implicitHeight + column.spacing) * progress - column.spacing) : 0

            DraftPreview {
                id: preview
                objectName: "draftPreview"
                width: parent.width
                height: implicitHeight
                model: root.model
                isCommitting: root.model ? root.model.isCommitting : false
                spins: root.onScreen
                colors: colors
                opacity: previewSlot.progress
                transformOrigin: Item.Top
                scale: previewSlot.reduced ? 1
                     : (previewSlot.removing ? 0.98 + 0.02 * previewSlot.progress
                                             : 0.97 + 0.03 * previewSlot.progress)
                y: previewSlot.reduced || previewSlot.removing ? 0 : -4 * (1 - previewSlot.progress)
            }
        }

        // ---- the error line ----
        Text {
            objectName: "errorLine"
            width: parent.width
            visible: root.errorMessage !== ""
            text: root.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // The caption size.
            font.pixelSize: 10
            color: colors.red
        }
    }
}
