import QtQuick
import QtQuick.Controls
import Quillet.Kit

Item {
    id: page
    property var gallery
    readonly property var snap: gallery ? gallery.snap : null

    Column {
        width: parent.width
        spacing: 14

        PageText {
            text: "Open the window, then drag it by its content. While it moves, the display dims a little, "
                + "every spot shows a dot and the spot it would land on shows as a glass shape. Let go with a "
                + "flick: the window springs to the spot it is thrown towards (under reduced motion it jumps)."
        }
        Row {
            spacing: 12
            Button { text: "Open the window to throw"; onClicked: page.snap.openWindow() }
            CheckBox {
                text: "Reduce motion"
                checked: Motion.reducedMotion
                onToggled: Motion.reducedMotion = checked
            }
        }
        PageText { text: page.snap ? page.snap.settled : ""; font.weight: Font.DemiBold }
    }
}
