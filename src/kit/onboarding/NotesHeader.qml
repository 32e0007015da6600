import QtQuick
import QtQuick.Templates as T
import Quillet.Kit
import Quillet.Kit.Settings

// The first row of a section of notes: the kind's icon and title, and a
// chevron that points up while the section is expanded. A click folds the
// section; assistive technologies hear the title and "Expanded" or
// "Collapsed".
T.AbstractButton {
    id: root

    property string title
    property string symbol
    property color tint: "gray"
    property bool expanded: true
    property string stateText
    property bool dark: false

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: stateText
    Accessible.onPressAction: AccessiblePress.click(root)

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 20
        spacing: 10

        SettingsIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemImage: root.symbol
            tint: root.tint
            size: 22
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22 - 12 - 2 * row.spacing
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.dark ? "#f2f2f7" : "#1c1c1e"
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Glyph {
            Accessible.ignored: true
            objectName: "notesChevron"
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: "chevron.down"
            color: root.dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.28)
            rotation: root.expanded ? 180 : 0
            // The short ease-in-out under reduced motion.
            Behavior on rotation { PresetAnimation { motion: Motion.standard } }
        }
    }
}
