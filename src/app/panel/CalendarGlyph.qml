import QtQuick

// A calendar leaf in one colour: a rounded frame with a filled header band
// and two binder rings, drawn light at its item size.
Item {
    id: root

    property color color: palette.windowText

    implicitWidth: 44
    implicitHeight: 44

    readonly property real line: Math.max(1.5, width * 0.055)

    Rectangle {
        id: frame
        y: root.height * 0.12
        width: root.width
        height: root.height * 0.84
        radius: root.width * 0.16
        color: "transparent"
        border.width: root.line
        border.color: root.color
        antialiasing: true
    }
    Rectangle {
        x: frame.x
        y: frame.y
        width: frame.width
        height: frame.height * 0.27
        radius: frame.radius
        color: root.color
        antialiasing: true
        Rectangle {
            y: parent.height / 2
            width: parent.width
            height: parent.height / 2
            color: root.color
        }
    }
    Repeater {
        model: [0.3, 0.7]
        Rectangle {
            required property real modelData
            x: root.width * modelData - width / 2
            y: 0
            width: root.line * 1.3
            height: root.height * 0.2
            radius: width / 2
            color: root.color
            antialiasing: true
        }
    }
    // Four day marks on the leaf.
    Grid {
        x: frame.x + frame.width * 0.2
        y: frame.y + frame.height * 0.42
        columns: 3
        spacing: root.width * 0.1
        Repeater {
            model: 5
            Rectangle {
                width: root.width * 0.12
                height: width
                radius: width * 0.25
                color: root.color
                opacity: 0.75
            }
        }
    }
}
