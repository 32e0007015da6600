import QtQuick
import Quillet.Kit

// The coloured rounded square with a white symbol that stands for a
// settings tab or a kind of release note: corners of 0.26 × the size, the
// tint's gradient, the symbol at 0.55 × the size. Hidden from assistive
// technologies.
//
//   SettingsIcon { systemImage: "wand.and.stars"; tint: "#007aff"; size: 22 }
Item {
    id: root

    property string systemImage
    property color tint: "gray"
    property real size: 20

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        objectName: "settingsIconTile"
        anchors.fill: parent
        radius: 0.26 * root.size
        // The tint's own gradient: a little lighter at the top.
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(root.tint, 1.18) }
            GradientStop { position: 1; color: root.tint }
        }
    }

    Glyph {
        Accessible.ignored: true
        anchors.centerIn: parent
        width: 0.55 * root.size
        height: width
        name: root.systemImage
        color: "white"
    }
}
