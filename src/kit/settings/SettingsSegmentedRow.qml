import QtQuick
import QtQuick.Templates as T
import Quillet.Kit

// A form row with a segmented control: the label at the leading side, one
// segment per choice at the trailing side. `choices` are maps {value,
// title} in the segments' order; the segment whose value is `selection`
// shows chosen, and none does when no choice has it. Only the user's click
// reports `activated` with that segment's value. Disabling the row dims the
// label and the segments and leaves the selection showing.
//
//   SettingsSegmentedRow { title: "Mode"; choices: [...]; selection: "system"; onActivated: v => ... }
SettingsLabeledRow {
    id: root
    labelSpoken: false

    property var choices: []
    property var selection
    signal activated(var value)

    SettingsPalette { id: colours; dark: root.dark }

    // The track, with the chosen segment raised on it.
    Rectangle {
        id: track
        objectName: root.objectName !== "" ? root.objectName + "Segments" : ""
        implicitWidth: segments.implicitWidth + 4
        implicitHeight: segments.implicitHeight + 4
        width: implicitWidth
        height: implicitHeight
        radius: 6
        color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
        opacity: root.enabled ? 1 : 0.5
        // The segments are one choice to assistive technologies, named by
        // the row's title.
        Accessible.role: Accessible.Grouping
        Accessible.name: root.title

        Row {
            id: segments
            x: 2
            y: 2

            Repeater {
                model: root.choices

                T.RadioButton {
                    id: segment

                    required property var modelData
                    required property int index
                    readonly property bool isSelected: modelData.value === root.selection
                    // The hairline between two segments neither of which is chosen.
                    readonly property bool divided: index > 0 && !isSelected
                                                    && root.choices[index - 1].value !== root.selection

                    objectName: root.objectName !== "" ? root.objectName + "Segment" + index : ""
                    implicitWidth: Math.max(64, label.implicitWidth + 20)
                    implicitHeight: 20
                    padding: 0
                    text: modelData.title
                    checkable: false
                    autoExclusive: false
                    checked: isSelected
                    indicator: null
                    Accessible.name: modelData.title
                    Accessible.onPressAction: AccessiblePress.click(segment)
                    onClicked: root.activated(modelData.value)

                    background: Item {
                        Rectangle {
                            visible: segment.divided
                            x: 0
                            y: 4
                            width: 1
                            height: parent.height - 8
                            color: colours.separator
                        }
                        Rectangle {
                            objectName: "segmentThumb"
                            anchors.fill: parent
                            radius: 5
                            visible: segment.isSelected
                            color: root.dark ? "#636366" : "#ffffff"
                            border.width: root.dark ? 0 : 1
                            border.color: Qt.rgba(0, 0, 0, 0.08)
                        }
                    }
                    contentItem: Text {
                        id: label
                        text: segment.modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 12
                        font.weight: segment.isSelected ? Font.Medium : Font.Normal
                        color: colours.primaryText
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
