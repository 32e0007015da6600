import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Onboarding

// One step of the welcome: its indicator (the number in a circle, a green
// tick once done), its title and explanation, and on the trailing side its
// control. The control column is as wide as the widest of the welcome's
// action buttons (hidden copies of every title take their size), so the
// rows' buttons and texts line up. Dimmed while the step is still to come.
// For assistive technologies the row is a group whose parts are reached one
// by one.
Item {
    id: row

    required property int number
    required property string title
    required property string detail
    required property string actionTitle
    required property var sizingTitles
    required property bool isDone
    required property bool hasProgress
    required property real progress
    required property bool isCurrent
    required property bool isWorking
    required property string indicatorSymbol
    required property string indicatorColour
    required property string indicatorLabel
    required property string control
    required property real rowOpacity
    property color accent: "#e8594f"
    property bool dark: false
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    signal run()

    implicitHeight: Math.max(texts.implicitHeight, controls.implicitHeight, 28)
    opacity: rowOpacity
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            Layout.alignment: Qt.AlignVCenter
            Glyph {
                id: indicator
                objectName: "stepIndicator"
                anchors.centerIn: parent
                width: 22
                height: 22
                name: row.indicatorSymbol
                color: row.indicatorColour === "done" ? "#34c759"
                     : row.indicatorColour === "accent" ? row.accent : row.secondaryText
                cutColor: row.dark ? "#29292b" : "white"
                Accessible.role: Accessible.StaticText
                Accessible.name: row.indicatorLabel
                // The symbol's replacement: the new one pops in.
                onNameChanged: replace.restart()
                NumberAnimation {
                    id: replace
                    target: indicator
                    property: "scale"
                    from: Motion.reducedMotion ? 1 : 0.6
                    to: 1
                    duration: Motion.reducedMotion ? 0 : 220
                    easing.type: Easing.OutBack
                }
            }
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Text {
                objectName: "stepTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "stepDetail"
                Layout.fillWidth: true
                text: row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.secondaryText
                font.pixelSize: 12
            }
        }

        Item { Layout.minimumWidth: 16; Layout.preferredWidth: 16 }

        Item {
            id: controls
            objectName: "stepControls"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: Math.max(100, sizing.implicitWidth)
            implicitHeight: 26
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight

            // The hidden copies: they take their size and draw nothing.
            Column {
                id: sizing
                height: 0
                Repeater {
                    model: row.sizingTitles
                    OnboardingButton {
                        text: modelData
                        prominent: true
                        opacity: 0
                        enabled: false
                        Accessible.ignored: true
                    }
                }
            }

            Item {
                objectName: "stepProgress"
                visible: row.control === "progress"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 100
                height: 4
                Accessible.role: Accessible.ProgressBar
                Accessible.name: row.title
                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: row.dark ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(0, 0, 0, 0.1)
                }
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, row.progress))
                    height: parent.height
                    radius: 2
                    color: row.accent
                }
            }

            Glyph {
                objectName: "stepSpinner"
                visible: row.control === "spinner"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: "spinner"
                color: row.secondaryText
                weight: 0.14
                Accessible.ignored: true
                RotationAnimation on rotation {
                    running: row.control === "spinner"
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }

            OnboardingButton {
                objectName: "stepButton"
                visible: row.control === "prominentButton" || row.control === "disabledButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.actionTitle
                prominent: row.control === "prominentButton"
                enabled: row.control === "prominentButton"
                accent: row.accent
                dark: row.dark
                onClicked: row.run()
            }
        }
    }
}
