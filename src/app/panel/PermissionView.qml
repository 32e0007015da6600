import QtQuick
import QtQuick.Layouts
import Quillet.Editing

// Fills the panel while the calendars may not be read: a calendar glyph,
// why the panel is empty, and the one step that helps (asking for access,
// or showing where access is given back). Texts come from PanelRootState.
Item {
    id: root

    property string title
    property string message
    property string buttonTitle
    signal activated()

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color secondary: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.55)

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.max(0, root.width - 64)
        spacing: 14

        CalendarGlyph {
            Layout.alignment: Qt.AlignHCenter
            color: root.red
            implicitWidth: 44
            implicitHeight: 44
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "promptTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            Text {
                objectName: "promptMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: root.secondary
            }
        }

        GlassButton {
            objectName: "promptButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: root.buttonTitle
            prominent: true
            large: true
            onClicked: root.activated()
        }
    }
}
