import QtQuick

// The panel's hidden shortcut buttons: invisible, out of the pointer's and
// assistive technology's way, present only for their keys (Ctrl in place of
// Command): Today Ctrl+T, Back Ctrl+[, Next Month Ctrl+], Edit Ctrl+E,
// Show Info Ctrl+I, Settings Ctrl+,. What each does is PanelShortcuts'
// rule, carried out by PanelRootState.
Item {
    id: root

    // A PanelRootState.
    property QtObject panelState

    opacity: 0
    Accessible.ignored: true

    Repeater {
        model: root.panelState ? root.panelState.shortcuts : []
        Item {
            required property var modelData
            objectName: "shortcut-" + modelData.title
            property string title: modelData.title
            Shortcut {
                sequence: modelData.sequence
                enabled: root.enabled && root.visible
                context: Qt.WindowShortcut
                onActivated: root.panelState.triggerShortcut(modelData.shortcut)
            }
        }
    }
}
