import QtQuick
import Qt5Compat.GraphicalEffects
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding

// The notes of some releases by kind, one section each in a grouped form
// with nothing painted behind it; the model says how many sections show,
// and each comes in rising out of a blur. The top 20 points of the
// scrolling content fade out.
Item {
    id: root

    property ReleaseNotesModel notes
    property bool dark: false
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color linkText: dark ? "#64a8ff" : "#0a64d8"

    SettingsForm {
        id: form
        objectName: "notesForm"
        anchors.fill: parent
        paneStyle: false
        topMargin: 12

        // Masks need a scene graph with shaders; the software renderer
        // draws the list without its fade.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask { maskSource: fade }

        Repeater {
            model: root.notes
            delegate: BlurRiseTransition {
                id: section
                required property int index
                required property string title
                required property string symbol
                required property color tint
                required property var notes
                required property var spokenNotes
                required property bool expanded
                required property string stateText
                required property bool isRevealed

                objectName: "notesSection" + index
                width: form.width - 2 * form.inset
                shown: section.isRevealed
                motion: Motion.gentle

                SettingsSection {
                    dark: root.dark

                    NotesHeader {
                        objectName: "notesHeader" + section.index
                        width: parent.width
                        title: section.title
                        symbol: section.symbol
                        tint: section.tint
                        expanded: section.expanded
                        stateText: section.stateText
                        dark: root.dark
                        onClicked: root.notes.toggle(section.index)
                    }
                    // The notes fold away under the header.
                    Item {
                        objectName: "notesBox" + section.index
                        width: parent.width
                        height: section.expanded ? noteColumn.implicitHeight : 0
                        visible: height > 0
                        clip: true
                        Behavior on height { PresetAnimation { motion: Motion.standard } }

                        Column {
                            id: noteColumn
                            width: parent.width
                            Repeater {
                                model: section.notes
                                delegate: SettingsRow {
                                    id: noteRow
                                    required property string modelData
                                    required property int index
                                    separated: true
                                    dark: root.dark

                                    Row {
                                        width: parent.width
                                        spacing: 10

                                        Glyph {
                                            Accessible.ignored: true
                                            width: 22
                                            height: 11
                                            y: 3
                                            name: "sparkle"
                                            color: root.secondaryText
                                        }
                                        Text {
                                            objectName: "note"
                                            width: parent.width - 32
                                            text: modelData
                                            // The notes' own small subset, every text
                                            // escaped and no image; see NoteMarkdown.
                                            textFormat: Text.RichText
                                            wrapMode: Text.Wrap
                                            color: root.primaryText
                                            linkColor: root.linkText
                                            font.pixelSize: 13
                                            // Heard as its words, without the markup.
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: section.spokenNotes[noteRow.index] ?? ""
                                            onLinkActivated: link => root.notes.openLink(link)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        id: fade
        anchors.fill: form
        visible: false
        Rectangle {
            width: parent.width
            height: 20
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            width: parent.width
            height: parent.height - 20
            color: "black"
        }
    }
}
