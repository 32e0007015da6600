import QtQuick

// The gallery's window to throw: dragged by its content, wherever it is
// pressed (the gallery reads the pointer's presses and moves on the window
// itself, where they come with their place on the screen).
Rectangle {
    id: root

    required property var gallery

    radius: 0
    color: "#26344d"

    Column {
        anchors.centerIn: parent
        spacing: 6
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Drag me"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "and let go towards a corner"
            textFormat: Text.PlainText
            color: "#b8c4da"
            font.pixelSize: 12
        }
    }

}
