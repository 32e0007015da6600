import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Item {
    id: page
    property var gallery
    readonly property var overlay: gallery ? gallery.overlay : null

    function anchorOnScreen() {
        const p = anchorButton.mapToGlobal(0, 0)
        return Qt.rect(p.x, p.y, anchorButton.width, anchorButton.height)
    }
    function show() {
        overlay.setAnchor(anchorOnScreen())
        overlay.show()
    }
    function command(words) {
        if (words[0] === "overlay-anchor") overlay.setAnchor(anchorOnScreen())
    }

    Column {
        width: parent.width
        spacing: 14

        PageText {
            text: "A frameless panel above every window. With pointer input only its two chips take clicks: "
                + "everything else lets them through to what lies below. It hangs below the anchor button, or "
                + "below the top of the screen (the notch placement, with no notch on Linux screens, does the same)."
        }

        GridLayout {
            columns: 2
            columnSpacing: 16
            rowSpacing: 8

            Text { text: "Input"; textFormat: Text.PlainText; color: "#5a5e69" }
            Row {
                spacing: 6
                Repeater {
                    model: ["None", "Pointer", "Keyboard"]
                    RadioButton {
                        required property string modelData
                        required property int index
                        text: modelData
                        checked: page.overlay && page.overlay.input === index
                        onClicked: page.overlay.input = index
                    }
                }
            }
            Text { text: "Placement"; textFormat: Text.PlainText; color: "#5a5e69" }
            Row {
                spacing: 6
                Repeater {
                    model: ["Below the anchor", "Below the menu bar", "At the notch"]
                    RadioButton {
                        required property string modelData
                        required property int index
                        text: modelData
                        checked: page.overlay && page.overlay.placement === index
                        onClicked: page.overlay.placement = index
                    }
                }
            }
        }

        Row {
            spacing: 8
            Button { id: anchorButton; text: "Anchor"; onClicked: page.show() }
            Button { text: "Show"; onClicked: page.show() }
            Button { text: "Fade out"; onClicked: page.overlay.fadeOut() }
            Button { text: "Hide"; onClicked: page.overlay.hide() }
            Button { text: "Fade out, show again"; onClicked: page.overlay.fadeOutThenShow(60) }
        }

        Rectangle {
            width: parent.width
            height: facts.implicitHeight + 24
            radius: 10
            color: "white"
            border.color: "#d7dae2"
            Column {
                id: facts
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 6
                PageText { text: "Shown: " + (page.overlay && page.overlay.shown ? "yes" : "no") }
                PageText { text: "Placed: " + (page.overlay ? page.overlay.placed : "") }
                PageText { text: "Pointer inside a region: " + (page.overlay && page.overlay.pointerInside ? "yes" : "no") }
                PageText {
                    text: "Regions on the screen: " + (page.overlay && page.overlay.regions.length
                        ? page.overlay.regions.join("; ") : "none yet")
                }
                PageText {
                    text: "Heard: " + (page.overlay && page.overlay.log.length ? page.overlay.log.join(" · ") : "nothing yet")
                }
            }
        }
    }
}
