import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Editing

// An event's notes under the heading "Notes": read-only, selectable text
// whose links are live. The notes are never read as markup here: the text
// stays plain, and NotesDocument writes the readable text and its anchors
// into the document. A link's target shows while the pointer is over it;
// a click hands it to `linkActivated`, which the screen sends to the
// panel's link handling.
//
//   NotesView { notes: detail.notes; onLinkActivated: (url) => panel.openURL(url) }
ColumnLayout {
    id: root

    property string notes
    property string heading: "Notes"
    readonly property alias document: document
    readonly property alias textEdit: edit
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color ink: palette.windowText

    // A link of the notes was clicked: one of the document's own targets,
    // never anything else the text holds.
    signal linkActivated(url url)

    spacing: 6

    Text {
        objectName: "notesHeading"
        // An empty heading takes no room (the editor's row names the notes).
        visible: text.length > 0
        text: root.heading
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
    }

    TextEdit {
        id: edit
        objectName: "notesText"
        Layout.fillWidth: true
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        persistentSelection: false
        activeFocusOnPress: false
        wrapMode: TextEdit.Wrap
        font.pixelSize: 12
        color: root.ink
        selectionColor: root.dark ? "#3f638b" : "#b3d7ff"
        selectedTextColor: root.ink
        onLinkActivated: (href) => {
            const target = document.linkTarget(href)
            if (target.toString().length > 0) root.linkActivated(target)
        }

        // The target of the link under the pointer.
        readonly property string hoveredTarget: hoveredLink.length > 0 ? document.linkTarget(hoveredLink).toString() : ""

        HoverHandler {
            cursorShape: edit.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
        FittedToolTip {
            objectName: "notesLinkTip"
            visible: edit.hoveredTarget.length > 0
            delay: 500
            text: edit.hoveredTarget
        }
    }

    NotesDocument {
        id: document
        document: edit.textDocument
        notes: root.notes
        linkColor: root.dark ? "#0a84ff" : "#007aff"
    }
}
