import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Onboarding

// The update prompt: the program's icon in its hero, the phase's title and
// the line or version pill under it, the release notes while an update is
// offered or downloading, and the phase's buttons (Escape and Return are
// the cancel and default actions). 460 wide; 640 high with notes, else 330.
Item {
    id: root

    required property UpdatePromptState model
    readonly property bool dark: model.darkMode
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color accent: "#007aff"

    implicitWidth: 460
    implicitHeight: model.height
    Behavior on implicitHeight { enabled: !Motion.reducedMotion; NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

    Component.onCompleted: model.appear()

    HeroBackdrop {
        width: parent.width
        height: paintedHeight
        artwork: root.model.hero
        iconCentre: 84
        dark: root.dark
        Accessible.ignored: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.preferredHeight: 36 }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 112
            MaterializeTransition {
                anchors.centerIn: parent
                shown: root.model.stage >= 1
                motion: Motion.gentle
                AppIconHero { artwork: root.model.hero; size: 96 }
            }
        }
        Item { Layout.preferredHeight: 16 }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(72, titleBlock.implicitHeight)
            BlurRiseTransition {
                id: titleBlock
                objectName: "promptTitleBlock"
                width: parent.width
                shown: root.model.stage >= 2
                motion: Motion.gentle
                Column {
                    width: parent.width
                    spacing: 8
                    // A new title or line blur-rises in over the old one,
                    // which fades out.
                    ReplacingText {
                        objectName: "promptTitle"
                        x: 24
                        width: parent.width - 48
                        text: root.model.title
                        color: root.primaryText
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    ReplacingText {
                        objectName: "promptSubtitle"
                        x: 24
                        width: parent.width - 48
                        text: root.model.showsSubtitle ? root.model.subtitle : ""
                        color: root.secondaryText
                        font.pixelSize: 13
                    }
                    BlurRiseTransition {
                        anchors.horizontalCenter: parent.horizontalCenter
                        shown: !root.model.showsSubtitle
                        animatesAppearance: false
                        VersionPill {
                            objectName: "promptPill"
                            model: root.model.pill
                            dark: root.dark
                        }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 12 }

        // The notes, or a space that keeps the footer at the bottom.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BlurReplaceTransition {
                objectName: "promptNotesArea"
                anchors.fill: parent
                shown: root.model.showsNotes
                animatesAppearance: false
                ReleaseNotesList {
                    objectName: "promptNotes"
                    width: parent.width
                    height: parent.height
                    notes: root.model.notes
                    dark: root.dark
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
        }

        RowLayout {
            objectName: "promptFooter"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10

            OnboardingButton {
                objectName: "skipButton"
                visible: root.model.hasSkip
                text: "Skip This Version"
                opacity: root.model.skipUsable ? 1 : 0
                enabled: root.model.skipUsable
                Accessible.ignored: !root.model.skipUsable
                dark: root.dark
                onClicked: root.model.pressSkip()
            }
            Item { Layout.fillWidth: true }
            Glyph {
                visible: root.model.hasSpinner
                width: 16
                height: 16
                name: "spinner"
                color: root.secondaryText
                Accessible.ignored: true
                RotationAnimation on rotation { running: root.model.hasSpinner; from: 0; to: 360; duration: 900; loops: Animation.Infinite }
            }
            OnboardingButton {
                objectName: "secondaryButton"
                visible: root.model.secondaryTitle !== ""
                text: root.model.secondaryTitle
                enabled: root.model.secondaryEnabled
                dark: root.dark
                onClicked: root.model.pressSecondary()
            }
            OnboardingButton {
                objectName: "okButton"
                visible: root.model.hasOk
                text: "OK"
                prominent: true
                accent: root.accent
                onClicked: root.model.pressOk()
            }
            OnboardingButton {
                id: primary
                objectName: "primaryButton"
                visible: root.model.hasPrimary
                text: root.model.primaryTitle
                prominent: true
                accent: root.accent
                implicitWidth: Math.max(120, contentItem.implicitWidth + 24)
                enabled: root.model.primaryTakesClicks
                opacity: 1
                contentItem.opacity: root.model.primaryDrawsText ? 1 : 0
                Accessible.role: root.model.primaryIsButton ? Accessible.Button : Accessible.StaticText
                Accessible.name: root.model.primaryAccessibleName
                Accessible.description: root.model.primaryAccessibleValue
                onClicked: root.model.pressPrimary()

                Item {
                    anchors.centerIn: parent
                    width: 96
                    height: 4
                    visible: root.model.primaryOverlay === "bar"
                    Rectangle { anchors.fill: parent; radius: 2; color: Qt.rgba(1, 1, 1, 0.3) }
                    Rectangle {
                        objectName: "primaryProgress"
                        width: 96 * root.model.fraction
                        height: 4
                        radius: 2
                        color: "white"
                    }
                }
                Glyph {
                    anchors.centerIn: parent
                    visible: root.model.primaryOverlay === "spinner"
                    width: 14
                    height: 14
                    name: "spinner"
                    color: "white"
                    Accessible.ignored: true
                    RotationAnimation on rotation { running: root.model.primaryOverlay === "spinner"; from: 0; to: 360; duration: 900; loops: Animation.Infinite }
                }
            }
        }
    }

    Shortcut { sequence: "Escape"; onActivated: root.model.cancelKey() }
    Shortcut { sequences: ["Return", "Enter"]; onActivated: root.model.defaultKey() }
}
