import QtQuick
import QtQuick.Controls
import Quillet.Kit
import Quillet.App.Panel
import Quillet.App.Alerts

// The meeting alert's pill: a glass capsule that grows out of a small seed
// at the top of its window (the bottom, under a bottom panel) and shows the
// meeting that `alert` names, either as it starts ("… is starting", Join,
// close) or once it is late (the minutes on a red wash, the title and
// service, Dismiss, Join). It morphs from one form into the other, and
// shrinks back into the seed when the alert goes.
//
// It lays out what the controller says; every text comes from it.
Item {
    id: root

    required property MeetingAlertController alert

    readonly property alias surface: surface
    // Where a help tag shows, in the pill's coordinates; empty while none
    // does. The window keeps this area in its shape.
    property rect helpArea: Qt.rect(0, 0, 0, 0)
    readonly property bool darkMode: surface.contentDark
    readonly property color systemRed: darkMode ? "#ff453a" : "#ff3b30"
    readonly property color secondaryText: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                   palette.windowText.b, 0.6)

    implicitWidth: 480
    implicitHeight: 90

    MorphSurface {
        id: surface
        objectName: "meetingPillSurface"
        surfaceId: root.alert.pillId
        fill: MorphFill.Glass
        seed: Qt.size(56, 28)
        seedIsSolid: false
        anchor: root.alert.anchor
        onHidden: root.alert.pillDidHide()

        delegate: Component {
            Item {
                id: content
                required property var surfaceId
                // The meeting as it was when this pill was built; the
                // buttons act on it even while the pill is leaving.
                readonly property meetingPillContent pill: root.alert.contentFor(surfaceId)
                readonly property bool late: surfaceId.isLate

                objectName: late ? "meetingPillLate" : "meetingPillStarting"
                implicitWidth: form.implicitWidth
                implicitHeight: form.implicitHeight

                // The pill is one element whose label is its sentence; its
                // buttons are the elements inside it.
                Accessible.role: Accessible.Grouping
                Accessible.name: pill.accessibleLabel(late, root.alert.lateMinutes)

                Loader {
                    id: form
                    sourceComponent: content.pill.isEmpty ? null : content.late ? lateForm : startingForm
                }

                Component {
                    id: startingForm
                    Row {
                        spacing: 10
                        leftPadding: 16
                        rightPadding: 8
                        topPadding: 8
                        bottomPadding: 8

                        VideoGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 17
                            height: 11
                            color: content.pill.color
                        }
                        Text {
                            objectName: "meetingPillTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 260)
                            text: content.pill.startingText
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: palette.windowText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                        PillButton {
                            objectName: "meetingPillJoin"
                            anchors.verticalCenter: parent.verticalCenter
                            small: true
                            prominent: true
                            tint: content.pill.color
                            text: root.alert.joinText
                            onClicked: root.alert.join(content.pill)
                        }
                        PillButton {
                            id: closeButton
                            objectName: "meetingPillClose"
                            anchors.verticalCenter: parent.verticalCenter
                            small: true
                            circular: true
                            Accessible.name: root.alert.dismissText
                            onClicked: root.alert.dismiss(content.pill)
                            ToolTip {
                                id: closeTip
                                text: root.alert.dismissText
                                visible: closeButton.hovered
                                delay: 800
                                onOpenedChanged: Qt.callLater(report)
                                function report() {
                                    root.helpArea = opened && background
                                        ? root.mapFromItem(background, 0, 0, background.width, background.height)
                                        : Qt.rect(0, 0, 0, 0)
                                }
                            }
                            contentItem: Item {
                                implicitWidth: 8
                                implicitHeight: 8
                                Repeater {
                                    model: [45, -45]
                                    Rectangle {
                                        required property int modelData
                                        anchors.centerIn: parent
                                        width: 10
                                        height: 1.6
                                        radius: 0.8
                                        rotation: modelData
                                        antialiasing: true
                                        color: root.secondaryText
                                    }
                                }
                            }
                        }
                    }
                }

                Component {
                    id: lateForm
                    Item {
                        implicitWidth: lateRow.implicitWidth
                        implicitHeight: lateRow.implicitHeight

                        // The red wash behind the whole padded row, in the
                        // surface's capsule (the software renderer clips content
                        // to a plain rectangle).
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.rgba(root.systemRed.r, root.systemRed.g, root.systemRed.b, 0.12)
                        }

                        Row {
                            id: lateRow
                            spacing: 12
                            leftPadding: 20
                            rightPadding: 12
                            topPadding: 12
                            bottomPadding: 12

                            VideoGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 22
                                height: 14
                                color: root.systemRed
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 1

                                RollingCount {
                                    objectName: "meetingPillCount"
                                    parts: root.alert.lateTextParts
                                    // The pill's label says it.
                                    Accessible.ignored: true
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: palette.windowText
                                }
                                Text {
                                    objectName: "meetingPillSubtitle"
                                    width: Math.min(implicitWidth, 220)
                                    text: content.pill.lateSubtitle
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: root.secondaryText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            PillButton {
                                objectName: "meetingPillDismiss"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.alert.dismissText
                                onClicked: root.alert.dismiss(content.pill)
                            }
                            PillButton {
                                objectName: "meetingPillJoin"
                                anchors.verticalCenter: parent.verticalCenter
                                prominent: true
                                tint: root.systemRed
                                text: root.alert.joinText
                                onClicked: root.alert.join(content.pill)
                            }
                        }
                    }
                }
            }
        }
    }

    // A bordered button: a soft fill of the text colour, or (prominent) the
    // tint with white text; capsule or circle. Small buttons are for the
    // compact starting form.
    component PillButton: PressButtonStyle {
        id: button
        property bool small: false
        property bool prominent: false
        property bool circular: false
        property color tint: root.systemRed

        // The pointer over a button shows, whatever the desktop's default.
        hoverEnabled: true
        readonly property real size: small ? 22 : 26
        implicitWidth: circular ? size : Math.max(size * 2, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: size
        leftPadding: circular ? 0 : small ? 10 : 12
        rightPadding: leftPadding
        font.pixelSize: small ? 12 : 13
        font.weight: prominent ? Font.DemiBold : Font.Medium
        Accessible.name: text

        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.prominent ? "white" : palette.windowText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: button.prominent ? button.tint
                 : Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b,
                           button.hovered ? 0.14 : 0.09)
            border.width: button.prominent ? 0 : 0.5
            border.color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.12)
            opacity: button.prominent && button.hovered ? 0.9 : 1
        }
    }

    // The late count, whose number rolls up to its new value (fading, under
    // reduced motion) while the words around it stay.
    component RollingCount: Row {
        id: count
        property var parts: ["", "", ""]
        property font font
        property color color

        // The number shown, the one leaving, and how far the change is.
        property string number: parts[1]
        property string leaving: ""
        property real progress: 1
        readonly property motionAnimation motion: Motion.resolve(Motion.standard, Motion.reducedMotion)
        readonly property bool slides: !Motion.reducedMotion

        onPartsChanged: {
            if (parts[1] === number) return
            leaving = number
            number = parts[1]
            roll.restart()
        }

        Text {
            text: count.parts[0]
            textFormat: Text.PlainText
            font: count.font
            color: count.color
        }
        Item {
            implicitWidth: Math.max(incoming.implicitWidth, outgoing.visible ? outgoing.implicitWidth : 0)
            implicitHeight: incoming.implicitHeight
            width: implicitWidth
            height: implicitHeight
            clip: count.progress < 1
            Text {
                id: outgoing
                text: count.leaving
                textFormat: Text.PlainText
                font: count.font
                color: count.color
                visible: count.progress < 1
                opacity: 1 - count.progress
                y: count.slides ? -count.progress * height * 0.6 : 0
            }
            Text {
                id: incoming
                objectName: "meetingPillCountNumber"
                text: count.number
                textFormat: Text.PlainText
                font: count.font
                color: count.color
                opacity: count.progress
                y: count.slides ? (1 - count.progress) * height * 0.6 : 0
            }
        }
        Text {
            text: count.parts[2]
            textFormat: Text.PlainText
            font: count.font
            color: count.color
        }

        NumberAnimation {
            id: roll
            target: count
            property: "progress"
            from: 0
            to: 1
            duration: count.motion.durationMs
            easing: count.motion.easing
        }
    }
}
