import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Editing

// The large button that joins an event's online meeting ("Join Zoom"),
// tinted with the calendar's colour, and under it the meeting's address on
// one line with its copy button. Shows nothing without a meeting.
//
//   JoinMeetingButton { meeting: detail.meeting; Layout.fillWidth: true }
ColumnLayout {
    id: root

    // The event's MeetingJoin, or null.
    property QtObject meeting
    readonly property alias button: joinButton
    readonly property color secondary: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.55)

    visible: meeting !== null
    spacing: 6

    GlassButton {
        id: joinButton
        objectName: "joinButton"
        Layout.fillWidth: true
        prominent: true
        large: true
        symbol: "video.fill"
        tint: root.meeting ? root.meeting.tint : accent
        text: root.meeting ? root.meeting.title : ""
        Accessible.name: text
        onClicked: if (root.meeting) root.meeting.join()
    }

    RowLayout {
        objectName: "meetingAddressRow"
        Layout.fillWidth: true
        spacing: 4
        Text {
            objectName: "meetingAddress"
            Layout.fillWidth: true
            text: root.meeting ? root.meeting.address : ""
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.pixelSize: 11
            color: root.secondary
        }
        CopyButton {
            objectName: "copyButton"
            Layout.leftMargin: 4
            confirmation: root.meeting ? root.meeting.copy : null
            url: root.meeting ? root.meeting.url : ""
            color: root.secondary
        }
    }

    // "Copied", for assistive technologies: an alert item named with the
    // announcement being made, out of the tree between announcements.
    Item {
        id: announcement
        objectName: "copyAnnouncement"
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0
        Layout.topMargin: -root.spacing
        readonly property string text: root.meeting ? root.meeting.announcer.text : ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        Accessible.ignored: text === ""
    }
    Binding {
        target: root.meeting ? root.meeting.announcer : null
        property: "target"
        value: announcement
        when: root.meeting !== null
    }
}
