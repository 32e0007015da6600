import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Controls
import Quillet.Kit

// The header's back control of the detail and editor screens: a chevron and
// the screen's back title, in the quiet hover style, with "Back (Esc)" as
// its help. An editor with changes shows "Cancel" without the chevron.
HoverButtonStyle {
    id: control

    property string title
    property bool showsChevron: true
    property string helpText: "Back (Esc)"

    font.pixelSize: 13
    font.weight: Font.Medium
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: helpText
    Accessible.name: title.length > 0 ? title : "Back"

    contentItem: RowLayout {
        spacing: 3
        Shape {
            visible: control.showsChevron
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 6
            implicitHeight: 11
            ShapePath {
                strokeColor: control.foreground
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 5.5; startY: 0.5
                PathLine { x: 0.8; y: 5.5 }
                PathLine { x: 5.5; y: 10.5 }
            }
        }
        Text {
            Layout.alignment: Qt.AlignVCenter
            text: control.title
            textFormat: Text.PlainText
            font: control.font
            color: control.foreground
        }
    }
}
