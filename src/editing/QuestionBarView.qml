import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Controls
import Quillet.Editing
import Quillet.Kit

// The question bar: the pending question of a QuestionBar (its text, a close
// button and one button per answer at the trailing edge) on glass. It lays
// out what `bar` says; choosing and dismissing go back to it.
//
//   QuestionBarView { bar: someQuestionBar }
Item {
    id: root

    // A QuestionBar.
    property QtObject bar

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color secondary: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.55)

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 20

    Accessible.role: Accessible.Grouping
    Accessible.name: bar ? bar.title : ""

    GlassBackground {
        anchors.fill: parent
        radius: 14
    }

    ColumnLayout {
        id: column
        x: 12
        y: 10
        width: root.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Text {
                id: questionText
                objectName: "questionTitle"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: root.bar ? root.bar.title : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: palette.windowText
                Accessible.ignored: true
            }

            AbstractButton {
                id: close
                objectName: "questionClose"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 18
                implicitHeight: 16
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: root.bar ? root.bar.closeAccessibilityLabel : "Cancel"
                Accessible.onPressAction: AccessiblePress.click(close)
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.bar ? root.bar.closeHelpText : ""
                onClicked: if (root.bar) root.bar.dismiss()
                contentItem: Item {
                    Shape {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        ShapePath {
                            strokeColor: close.hovered ? palette.windowText : root.secondary
                            strokeWidth: 1.6
                            capStyle: ShapePath.RoundCap
                            fillColor: "transparent"
                            startX: 0; startY: 0
                            PathLine { x: 8; y: 8 }
                            PathMove { x: 8; y: 0 }
                            PathLine { x: 0; y: 8 }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item { Layout.fillWidth: true }

            Repeater {
                model: root.bar ? root.bar.answers : []
                GlassButton {
                    required property var modelData
                    required property int index
                    objectName: "answer-" + modelData.title
                    text: modelData.title
                    destructive: modelData.isDestructive
                    onClicked: if (root.bar) root.bar.choose(index)
                }
            }
        }
    }
}
