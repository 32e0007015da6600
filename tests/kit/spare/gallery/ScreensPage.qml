import QtQuick

Item {
    id: page
    property var gallery
    readonly property var screens: gallery ? gallery.screens : null
    readonly property var overlay: gallery ? gallery.overlay : null

    Column {
        width: parent.width
        spacing: 14

        PageText {
            text: "The screens as the overlay panel places by them (it moves only when this layout changes), "
                + "the notch measured on the example of a built-in display, and the hit regions the overlay "
                + "panel's chips registered, on the screen."
        }
        Card {
            title: "Screen layout"
            lines: page.screens ? page.screens.layout : []
        }
        Card {
            title: "Notch measurement"
            lines: page.screens ? page.screens.notchExamples : []
        }
        Card {
            title: "Hit regions of the overlay panel"
            lines: page.overlay && page.overlay.regions.length ? page.overlay.regions
                 : ["None: show the overlay panel with pointer input first."]
        }
    }

    component Card: Rectangle {
        property string title
        property var lines: []
        width: parent.width
        height: body.implicitHeight + 24
        radius: 10
        color: "white"
        border.color: "#d7dae2"
        Column {
            id: body
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 5
            Text { text: title; textFormat: Text.PlainText; font.pixelSize: 14; font.weight: Font.DemiBold; color: "#1d1f24" }
            Repeater {
                model: lines
                PageText { required property string modelData; text: modelData }
            }
        }
    }
}
