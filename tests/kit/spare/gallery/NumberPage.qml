import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.Kit.Spare

Item {
    id: page
    property var gallery
    property real value: 9

    function command(words) {
        if (words[0] === "number") value = Number(words[1])
        else if (words[0] === "number-locale") locale.currentIndex = Number(words[1])
        else if (words[0] === "number-whole") whole.checked = words[1] === "on"
    }

    Column {
        width: parent.width
        spacing: 18

        PageText {
            text: "A number whose changed digits roll into place: up as it grows, down as it falls. Digits "
                + "stand in cells of one width, so nothing jitters. The locale is read at start; pick one to compare."
        }
        Rectangle {
            width: 420
            height: 120
            radius: 14
            color: "white"
            border.color: "#d7dae2"
            RollingNumber {
                objectName: "galleryNumber"
                anchors.centerIn: parent
                value: page.value
                wholeNumber: whole.checked
                localeId: ["", "en_US", "de_DE"][locale.currentIndex]
                font.pixelSize: 56
                font.weight: Font.DemiBold
                color: "#1d1f24"
            }
        }
        Row {
            spacing: 8
            Button { text: "+1"; onClicked: page.value += 1 }
            Button { text: "−1"; onClicked: page.value -= 1 }
            Button { text: "+137"; onClicked: page.value += 137 }
            Button { text: "× 10"; onClicked: page.value *= 10 }
            Button { text: "+0.25"; onClicked: page.value += 0.25 }
            Button { text: "Random"; onClicked: page.value = Math.round(Math.random() * 100000) / (whole.checked ? 1 : 100) }
        }
        Row {
            spacing: 16
            CheckBox { id: whole; text: "Whole number"; checked: true }
            ComboBox { id: locale; width: 200; model: ["The user's locale", "English (US)", "German (Germany)"] }
            CheckBox {
                text: "Reduce motion"
                checked: Motion.reducedMotion
                onToggled: Motion.reducedMotion = checked
            }
        }
    }
}
