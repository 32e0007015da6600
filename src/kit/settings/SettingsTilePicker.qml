import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quillet.Kit

// A choice shown as tiles, each a live preview with its title under it and
// a ring around the chosen one. `options` are maps {value, title}, in the
// tiles' order; `selection` is the value chosen, and a value that no option
// has rings no tile. A click on a tile reports `activated` with its value
// (the owner stores it); a change of the options or of the selection
// reports nothing. `preview` is made for each tile with its `value` set,
// and, when it has an `offeredWidth`, with the tile's inner width there (a
// preview that fills its tile reads it; others keep their own size and
// stand centred).
// Tiles stand in one row, or in `columns` columns.
//
// Every change of the selection, whoever made it, animates the ring and the
// titles and plays the selection feedback; the first value plays nothing,
// and a click on the tile already chosen changes nothing, so it plays
// nothing either.
Item {
    id: root

    property var options: []
    property var selection
    property int columns: 0
    property Component preview
    property bool dark: false
    signal activated(var value)

    readonly property int perRow: columns > 0 ? columns : Math.max(1, options.length)
    readonly property real tileWidth: Math.max(0, (width - (perRow - 1) * grid.columnSpacing) / perRow)

    width: parent ? parent.width : implicitWidth
    implicitHeight: grid.implicitHeight + 8

    SettingsPalette { id: colours; dark: root.dark }

    FeedbackTrigger {
        event: FeedbackEvent.Selection
        trigger: root.selection
    }

    Grid {
        id: grid
        objectName: "tileGrid"
        y: 4
        columns: root.perRow
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: root.options

            // A choice among the tiles to assistive technologies, checked
            // while it is the selection.
            T.RadioButton {
                id: tile

                required property var modelData
                required property int index
                readonly property bool isSelected: modelData.value === root.selection

                objectName: "tile" + index
                width: root.tileWidth
                implicitHeight: contentItem.implicitHeight
                padding: 0
                text: modelData.title
                checkable: false
                autoExclusive: false
                checked: isSelected
                indicator: null
                Accessible.name: modelData.title
                Accessible.onPressAction: AccessiblePress.click(tile)
                onClicked: root.activated(modelData.value)

                background: Item {}
                contentItem: Column {
                    spacing: 8

                    Item {
                        id: box
                        objectName: "tileBox"
                        width: tile.width
                        height: Math.max(56, previewLoader.implicitHeight) + 8

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 10
                            color: colours.tileFill
                            border.width: 1
                            border.color: colours.tileBorder
                        }
                        Loader {
                            id: previewLoader
                            anchors.centerIn: parent
                            sourceComponent: root.preview
                            onLoaded: {
                                if (item && "value" in item) item.value = Qt.binding(() => tile.modelData.value)
                                if (item && "offeredWidth" in item) item.offeredWidth = Qt.binding(() => box.width - 8)
                            }
                        }
                        // Always laid out, so that choosing a tile moves nothing.
                        Rectangle {
                            objectName: "tileRing"
                            anchors.fill: parent
                            radius: 14
                            color: "transparent"
                            border.width: 3
                            border.color: colours.accent
                            opacity: tile.isSelected ? 1 : 0
                            MotionBehavior on opacity { motion: Motion.highlight }
                        }
                    }
                    Text {
                        objectName: "tileTitle"
                        width: tile.width
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: tile.isSelected ? Font.DemiBold : Font.Normal
                        color: tile.isSelected ? colours.primaryText : colours.secondaryText
                        Accessible.ignored: true
                        MotionBehavior on color { motion: Motion.highlight }
                    }
                }
            }
        }
    }
}
