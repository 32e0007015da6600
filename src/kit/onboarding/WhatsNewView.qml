import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding

// What's new: the program's icon over its hero wallpaper, "What’s New in
// Quillet" with the version pill, the new releases' notes by kind, and
// "Continue" (also Return). The parts come in one after another as the
// model's stage moves on, from the moment the view is on screen.
Item {
    id: root

    required property WhatsNewModel model
    readonly property bool dark: model.darkMode
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"

    implicitWidth: 460
    implicitHeight: 640

    Component.onCompleted: model.appear()

    HeroBackdrop {
        objectName: "heroBackdrop"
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

        // The icon, materializing.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 112
            MaterializeTransition {
                objectName: "iconSlot"
                anchors.centerIn: parent
                shown: root.model.stage > 0
                motion: Motion.gentle
                AppIconHero {
                    artwork: root.model.hero
                    size: 96
                }
            }
        }

        Item { Layout.preferredHeight: 16 }

        // The title and the version pill, rising.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            BlurRiseTransition {
                objectName: "titleSlot"
                anchors.centerIn: parent
                shown: root.model.stage >= 2
                motion: Motion.gentle
                Column {
                    spacing: 8
                    Text {
                        objectName: "whatsNewTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.model.title
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    VersionPill {
                        objectName: "versionPill"
                        anchors.horizontalCenter: parent.horizontalCenter
                        model: root.model.pill
                        dark: root.dark
                    }
                }
            }
        }

        Item { Layout.preferredHeight: 12 }

        ReleaseNotesList {
            objectName: "releaseNotes"
            Layout.fillWidth: true
            Layout.fillHeight: true
            notes: root.model.notes
            dark: root.dark
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: continueButton.implicitHeight + 32

            T.Button {
                id: continueButton
                objectName: "continueButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Continue"
                implicitWidth: Math.max(96, label.implicitWidth + 32)
                implicitHeight: 30
                Accessible.onPressAction: AccessiblePress.click(continueButton)
                onClicked: root.model.continueTapped()

                background: Rectangle {
                    radius: 7
                    color: root.model.hero.tint
                    opacity: continueButton.pressed ? 0.8 : 1
                }
                contentItem: Text {
                    id: label
                    text: continueButton.text
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    // Return is the default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: root.model.continueTapped()
    }
}
