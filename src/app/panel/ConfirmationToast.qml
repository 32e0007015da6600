import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Quillet.Editing

// The toast that confirms a quick-entry addition: a green check, "Added
// “Title”" over the date (or the reminder list), and Undo, on glass. It
// has no timer: the quick entry clears its confirmation after 6 seconds.
Item {
    id: root

    property string headline
    property string detail
    property string undoTitle: "Undo"
    signal undo()

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color green: dark ? "#30d158" : "#34c759"
    readonly property color secondary: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.55)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 18

    GlassBackground {
        anchors.fill: parent
        radius: 14
    }

    RowLayout {
        id: row
        x: 12
        y: 9
        width: root.width - 24
        spacing: 10

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 17
            implicitHeight: 17
            radius: width / 2
            color: root.green
            antialiasing: true
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: "#ffffff"
                    strokeWidth: 1.8
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 4.6; startY: 8.8
                    PathLine { x: 7.4; y: 11.6 }
                    PathLine { x: 12.6; y: 5.8 }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "toastHeadline"
                Layout.fillWidth: true
                text: root.headline
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Text.ElideRight
                color: palette.windowText
            }
            Text {
                objectName: "toastDetail"
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                font.pixelSize: 11
                wrapMode: Text.Wrap
                color: root.secondary
            }
        }

        GlassButton {
            objectName: "toastUndo"
            Layout.alignment: Qt.AlignVCenter
            text: root.undoTitle
            onClicked: root.undo()
        }
    }
}
