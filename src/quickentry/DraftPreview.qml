import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.QuickEntry

// The card under the quick-entry field that shows what Return will add: a
// marker in the target's colour (a bar for an event, a ring for a
// reminder), the title, the date line, the location and the alert, and at
// the foot the calendar picker and the "Add" hint, or a spinner while the
// item is being added. It only displays; the field handles Return.
Rectangle {
    id: card

    // The QuickEntryModel.
    property QtObject model
    property bool isCommitting: false
    // Whether the spinner may turn: not while the window is hidden.
    property bool spins: true
    property QuickEntryColors colors
    readonly property alias preview: previewModel

    readonly property var quick: Motion.resolve(Motion.quick, Motion.reducedMotion)
    readonly property color markerColor: previewModel.markerColor.valid
        ? previewModel.markerColor : (colors ? colors.accent : "#007aff")

    implicitHeight: column.implicitHeight + 20
    radius: 12

    // One element for assistive technology, with the texts of the rows; the
    // calendar picker inside it stays a button of its own.
    Accessible.role: Accessible.Grouping
    Accessible.name: previewModel.accessibleName
    Accessible.description: previewModel.accessibleDescription
    color: colors ? colors.fill(5) : "#f4f4f4"

    DraftPreviewModel {
        id: previewModel
        model: card.model
    }

    Column {
        id: column
        x: 10
        y: 10
        width: card.width - 20
        spacing: 8

        Item {
            id: topRow
            width: parent.width
            height: details.implicitHeight

            Item {
                id: marker
                width: 12
                height: parent.height

                Rectangle {
                    objectName: "eventBar"
                    width: 3
                    height: parent.height
                    radius: 1.5
                    color: card.markerColor
                    opacity: previewModel.isReminder ? 0 : 1
                    Behavior on opacity { PresetAnimation { motion: Motion.quick } }
                }
                Glyph {
                    objectName: "reminderRing"
                    y: 2
                    width: 11; height: 11
                    name: "circle"
                    color: card.markerColor
                    opacity: previewModel.isReminder ? 1 : 0
                    Behavior on opacity { PresetAnimation { motion: Motion.quick } }
                }
            }

            Column {
                id: details
                x: previewModel.isReminder ? 21 : 12
                width: parent.width - x
                spacing: 3
                Behavior on x { PresetAnimation { motion: Motion.quick } }

                Text {
                    objectName: "draftTitle"
                    width: parent.width
                    text: previewModel.title
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: card.colors ? card.colors.primary : "black"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                PreviewLabel {
                    objectName: "dateLine"
                    width: parent.width
                    glyph: "clock"
                    text: previewModel.dateText
                    animatesChanges: true
                    colors: card.colors
                }
                PreviewLabel {
                    objectName: "locationLine"
                    width: parent.width
                    readonly property bool present: previewModel.location !== ""
                    visible: present || opacity > 0
                    opacity: present ? 1 : 0
                    Behavior on opacity { PresetAnimation { motion: Motion.quick } }
                    glyph: "mappin.and.ellipse"
                    text: previewModel.location
                    colors: card.colors
                }
                PreviewLabel {
                    objectName: "alertLine"
                    width: parent.width
                    readonly property bool present: previewModel.alertText !== ""
                    visible: present || opacity > 0
                    opacity: present ? 1 : 0
                    Behavior on opacity { PresetAnimation { motion: Motion.quick } }
                    glyph: "bell"
                    text: previewModel.alertText
                    colors: card.colors
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(calendarPicker.implicitHeight, 16)

            CalendarPicker {
                id: calendarPicker
                objectName: "calendarPicker"
                anchors.verticalCenter: parent.verticalCenter
                width: implicitWidth
                height: implicitHeight
                maximumWidth: parent.width - addHint.width - 8
                model: card.model
                colors: card.colors
            }
            KeyHint {
                id: addHint
                objectName: "addHint"
                visible: !card.isCommitting
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: "Add"
                key: "return"
                colors: card.colors
            }
            Glyph {
                objectName: "addSpinner"
                visible: card.isCommitting
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 11; height: 11
                name: "spinner"
                color: card.colors ? card.colors.secondary : "gray"
                // An animation, not an animator: an animator stopped while
                // the window is hidden waits for a frame that never comes,
                // and the animation clock keeps ticking until it does.
                RotationAnimation on rotation {
                    running: card.isCommitting && card.spins
                    from: 0; to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
        }
    }
}
