import QtQuick
import QtQuick.Layouts
import Quillet.Editing
import Quillet.App.Panel

// A detail or editor screen that does not exist yet: the header's back
// control (which leaves it as the editors will) and the item's title, so
// that opening an item from the agenda lands somewhere and returns.
Item {
    id: root

    // The AppModel.
    property QtObject appModel
    property string title
    property string backTitle

    readonly property color secondary: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.55)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10
            Layout.bottomMargin: 4
            BackButton {
                objectName: "backButton"
                title: root.backTitle
                onClicked: if (root.appModel) root.appModel.closeEditor()
            }
            Item { Layout.fillWidth: true }
        }

        Text {
            objectName: "routeTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 8
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: palette.windowText
        }

        Item { Layout.fillHeight: true }
    }

    // Esc leaves the screen, as the editors' Cancel will.
    Shortcut {
        sequence: StandardKey.Cancel
        enabled: root.visible && root.enabled
        onActivated: if (root.appModel) root.appModel.closeEditor()
    }
}
