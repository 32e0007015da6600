import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// The frame both editors draw their forms in: the header (back or Cancel,
// Done while there are changes, the show-in-app button), the editor's last
// failure in red, the form in a scroll view that fades out at its top edge
// once scrolled, the red delete button, and the question bar over the foot
// while a question is pending. Hidden buttons carry Escape, Ctrl+Return and
// Ctrl+O; they act only while the frame is the screen on show. What shows
// and what is allowed is the editor's (an EditorModel); the frame lays it
// out and forwards the user's actions.
//
//   EditorScaffold { editor: someEditor; Column { … the form … } }
FocusScope {
    id: root

    // The EditorModel.
    property QtObject editor
    property QuickEntryColors colors
    // The colour under the frame, into which the scrolled form fades at its
    // top edge.
    property color surfaceColor: palette.window
    // The form, laid out top to bottom with 14 points between its blocks.
    default property alias content: form.data
    readonly property alias form: form
    readonly property alias flickable: flickable

    readonly property motionAnimation headerMotion: Motion.resolve(Motion.quick, Motion.reducedMotion)
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property bool active: visible && enabled && editor !== null

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "editorHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10
            Layout.bottomMargin: 4

            BackButton {
                objectName: "backButton"
                title: root.editor ? root.editor.backLabel : ""
                showsChevron: root.editor ? root.editor.showsBackChevron : true
                helpText: root.editor ? root.editor.backHelpText : ""
                onClicked: if (root.editor) root.editor.cancel()
            }
            Item { Layout.fillWidth: true }
            GlassButton {
                id: done
                objectName: "doneButton"
                text: qsTr("Done")
                prominent: true
                visible: opacity > 0
                // Shown while there are changes; dimmed while they cannot be saved.
                opacity: root.editor && root.editor.showsDone ? (enabled ? 1 : 0.45) : 0
                enabled: root.editor !== null && root.editor.isDoneEnabled && root.editor.showsDone
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.editor ? root.editor.doneHelpText : ""
                onClicked: if (root.editor) root.editor.done()
                Behavior on opacity {
                    NumberAnimation {
                        duration: root.headerMotion.durationMs
                        easing: root.headerMotion.easing
                    }
                }
            }
            HoverButtonStyle {
                id: showInApp
                objectName: "showInAppButton"
                enabled: root.editor !== null && root.editor.isShowInAppEnabled
                implicitWidth: 28
                Accessible.name: root.editor ? root.editor.showInAppTitle : ""
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.editor ? root.editor.showInAppHelpText : ""
                onClicked: if (root.editor) root.editor.showInApp()
                contentItem: Item {
                    Glyph {
                        anchors.centerIn: parent
                        width: 13
                        height: 13
                        weight: 0.12
                        name: "arrow.up.forward.app"
                        color: showInApp.foreground
                        opacity: showInApp.enabled ? 1 : 0.4
                    }
                }
            }
        }

        Text {
            objectName: "errorLine"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 4
            visible: text.length > 0
            text: root.editor ? root.editor.errorMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: root.red
        }

        Flickable {
            id: flickable
            objectName: "editorForm"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            enabled: root.editor !== null && root.editor.isFormEnabled
            contentWidth: width
            contentHeight: form.implicitHeight + 8 + 18
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: form
                x: 18
                y: 8
                width: flickable.width - 36
                spacing: 14
            }

            // Scrolled content fades out under the header rather than being
            // cut at the edge.
            Rectangle {
                objectName: "formFade"
                parent: flickable
                width: flickable.width
                height: 16
                visible: flickable.contentY > 0
                gradient: Gradient {
                    GradientStop { position: 0; color: root.surfaceColor }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(root.surfaceColor.r, root.surfaceColor.g, root.surfaceColor.b, 0)
                    }
                }
            }
        }

        AbstractButton {
            id: deleteButton
            objectName: "deleteButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            Layout.bottomMargin: 16
            enabled: root.editor !== null && root.editor.isFormEnabled
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            text: root.editor ? root.editor.deleteTitle : ""
            Accessible.name: text
            Accessible.onPressAction: AccessiblePress.click(deleteButton)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: if (root.editor) root.editor.requestDelete()
            implicitWidth: deleteLabel.implicitWidth + 12
            implicitHeight: 24
            contentItem: Text {
                id: deleteLabel
                text: deleteButton.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: root.red
                opacity: deleteButton.enabled ? (deleteButton.pressed ? 0.6 : 1) : 0.4
            }
            FocusRing { shapeRadius: 6 }
        }
    }

    // The pending question over the foot, the delete button included.
    SlideTransition {
        id: questionSlide
        objectName: "questionSlide"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: bar.implicitHeight
        edge: Edge.Bottom
        motion: Motion.standard
        animatesAppearance: false
        shown: root.editor !== null && root.editor.question.isPending
        QuestionBarView {
            id: bar
            objectName: "questionBar"
            width: questionSlide.width
            bar: root.editor ? root.editor.question : null
        }
    }

    // The keyboard commands: invisible, out of the pointer's and assistive
    // technology's way. Only the screen on show holds them: two enabled
    // Escape shortcuts in one window cancel each other out.
    Item {
        opacity: 0
        Accessible.ignored: true
        Item {
            objectName: "cancelCommand"
            property string title: qsTr("Cancel")
            Shortcut {
                sequence: StandardKey.Cancel
                enabled: root.active
                onActivated: root.editor.escape()
            }
        }
        Item {
            objectName: "doneCommand"
            property string title: qsTr("Done")
            Shortcut {
                sequences: ["Ctrl+Return", "Ctrl+Enter"]
                enabled: root.active && root.editor.acceptsCommands
                onActivated: root.editor.submit()
            }
        }
        Item {
            objectName: "showInAppCommand"
            property string title: root.editor ? root.editor.showInAppTitle : ""
            Shortcut {
                sequence: "Ctrl+O"
                enabled: root.active && root.editor.acceptsCommands
                onActivated: root.editor.openInApp()
            }
        }
    }
}
