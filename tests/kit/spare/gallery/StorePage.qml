import QtQuick
import QtQuick.Controls

Item {
    id: page
    property var gallery
    readonly property var store: gallery ? gallery.store : null

    function command(words) {
        if (words[0] === "store") {
            if (words[1] === "load") store.load()
            else if (words[1] === "save") store.save(words.slice(2).join(" "))
            else store.writeDocument(words[1])
        }
    }

    Column {
        width: parent.width
        spacing: 14

        PageText {
            text: "A list of numbers in a JSON document. Damage it, then load: the store keeps what it found "
                + "beside the document, under a dated name, before it says what happened. A save loads first "
                + "when nothing was loaded."
        }
        Row {
            spacing: 8
            Button { text: "Good list"; onClicked: page.store.writeDocument("good") }
            Button { text: "Lossy [1, \"x\", 3]"; onClicked: page.store.writeDocument("lossy") }
            Button { text: "Not JSON"; onClicked: page.store.writeDocument("garbage") }
            Button { text: "Empty"; onClicked: page.store.writeDocument("empty") }
            Button { text: "No file"; onClicked: page.store.writeDocument("none") }
        }
        Row {
            spacing: 8
            Button { text: "Load"; onClicked: page.store.load() }
            TextField { id: numbers; width: 160; text: "7, 11, 13" }
            Button { text: "Save"; onClicked: page.store.save(numbers.text) }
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
                PageText { text: "Folder: " + (page.store ? page.store.folder : "") ; color: "#6b7080"; font.pixelSize: 11 }
                PageText { text: "numbers.json:"; font.weight: Font.DemiBold }
                PageText {
                    text: page.store ? page.store.document : ""
                    font.family: "monospace"
                    font.pixelSize: 12
                }
                PageText { text: "Last load: " + (page.store ? page.store.result : ""); font.weight: Font.DemiBold }
                PageText {
                    text: "Copies beside it: " + (page.store && page.store.copies.length ? page.store.copies.join(", ") : "none")
                }
                PageText { text: "Can clean up: " + (page.store && page.store.canCleanUp ? "yes" : "no") }
            }
        }
    }
}
