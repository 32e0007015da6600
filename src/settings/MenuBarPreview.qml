import QtQuick
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Settings

// The menu-bar item in miniature, inside a tile of the menu-bar style: the
// tray icon of today and, for "nextEvent", a sample title beside it, on a
// rounded patch of the window's background. It does not tick: the day is
// read once, when the preview is made.
Item {
    id: root

    // The style shown: "date" or "nextEvent" (set by the tile picker).
    property var value
    property SettingsModel model
    property bool dark: false

    readonly property bool showsTitle: value === "nextEvent"

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6

    SettingsPalette { id: colours; dark: root.dark }

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(colours.windowBackground.r, colours.windowBackground.g, colours.windowBackground.b, 0.7)
    }

    Row {
        id: row
        x: 8
        y: 3
        spacing: 5

        StatusIconItem {
            objectName: "menuBarPreviewIcon"
            anchors.verticalCenter: parent.verticalCenter
            // The page about as large as the tray shows it.
            width: 22
            height: 22
            dark: root.dark
            Component.onCompleted: if (root.model) day = root.model.statusIconDay()
        }
        TabularText {
            objectName: "menuBarPreviewTitle"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsTitle
            text: qsTr("Standup in 10 min")
            font.pixelSize: 13
            color: colours.primaryText
            // The tile speaks its title; the sample is a picture of the tray.
            Accessible.ignored: true
        }
    }
}
