import QtQuick
import QtQuick.Controls
import Quillet.Kit.Settings

// An entry of a calendar picker's menu (CalendarPickerRow): a calendar's
// (or list's) title, or the stand-in for the store's own choice, or the
// divider between them, which cannot be chosen. Titles are plain text, cut
// short with an ellipsis.
ItemDelegate {
    id: root

    required property int index
    required property string title
    required property bool divider

    objectName: "calendarOption" + index
    width: ListView.view ? ListView.view.width : implicitWidth
    enabled: !divider
    focusPolicy: Qt.NoFocus
    text: divider ? "" : title
    highlighted: !divider && ListView.isCurrentItem
    hoverEnabled: !divider
    implicitHeight: divider ? 9 : Math.max(24, contentItem.implicitHeight + topPadding + bottomPadding)
    topPadding: divider ? 0 : 4
    bottomPadding: divider ? 0 : 4
    // The divider is no entry to assistive technologies.
    Accessible.ignored: divider
    Accessible.name: text

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: root.divider ? 1 : label.implicitHeight

        Rectangle {
            visible: root.divider
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: root.palette.mid
        }
        Text {
            id: label
            visible: !root.divider
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.highlighted ? root.palette.highlightedText : root.palette.text
            font.pixelSize: 13
            Accessible.ignored: true
        }
    }
}
