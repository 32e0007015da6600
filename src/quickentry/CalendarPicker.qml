import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.QuickEntry

// The capsule at the foot of the draft's card: the colour and name of the
// calendar or list the item goes to; its menu sends it elsewhere.
Item {
    id: picker

    // The QuickEntryModel.
    property QtObject model
    property QuickEntryColors colors
    // The room the card leaves it: the title takes its whole width on one
    // line and is cut only where it would not fit in this.
    property real maximumWidth: Number.POSITIVE_INFINITY
    readonly property alias picker: pickerModel
    readonly property alias menu: menu

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6

    // A click and an accessibility client's Press both open or close the menu.
    function toggleMenu() { menu.opened ? menu.close() : menu.open() }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: pickerModel.labelTitle
    Accessible.description: pickerModel.toolTip
    Accessible.onPressAction: toggleMenu()

    CalendarPickerModel {
        id: pickerModel
        model: picker.model
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: picker.colors ? picker.colors.fill(4) : "#eee"
    }

    Row {
        id: label
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Rectangle {
            id: dot
            objectName: "pickerDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 7; height: 7; radius: 3.5
            color: pickerModel.labelColor.valid ? pickerModel.labelColor
                                                : (picker.colors ? picker.colors.secondary : "gray")
        }
        Text {
            objectName: "pickerTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: pickerModel.labelTitle
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            width: Math.min(implicitWidth, picker.maximumWidth - 14 - dot.width - chevron.width - 2 * label.spacing)
            font.pixelSize: 11
            font.weight: Font.Medium
            color: picker.colors ? picker.colors.secondary : "gray"
        }
        Glyph {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            width: 7; height: 8
            name: "chevron.up.chevron.down"
            weight: 0.18
            color: picker.colors ? picker.colors.secondary : "gray"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: picker.toggleMenu()
    }

    ToolTip.visible: area.containsMouse && !menu.opened
    ToolTip.delay: 600
    ToolTip.text: pickerModel.toolTip

    QuickMenu {
        id: menu
        objectName: "calendarMenu"
        y: picker.height + 4
        rows: pickerModel.rows
        colors: picker.colors
        onChosen: (row) => pickerModel.choose(row.id)
    }
}
