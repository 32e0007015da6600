import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding

// Who the program is, in the settings form look: its icon, name and version
// line (a click copies the line and shows "Copied" for a moment), then the
// content the window places here (`content`, empty for now), then the links,
// "Acknowledgements" and the rights notice. The acknowledgements open in a
// sheet over the window, 620 × 480: a list, a page of each work's text,
// "Done".
Item {
    id: root

    required property AboutPaneModel model
    property bool dark: false
    default property alias content: contentSlot.data
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    SettingsForm {
        id: form
        objectName: "aboutForm"
        anchors.fill: parent

        // The identity section.
        SettingsSection {
            dark: root.dark
            SettingsRow {
                dark: root.dark
                Column {
                    width: parent.width
                    spacing: 8
                    topPadding: 16
                    bottomPadding: 16

                    HeroIconImage {
                        objectName: "aboutIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 96
                        height: 96
                        artwork: root.model.icon
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "aboutName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root.model.appName
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    AbstractButton {
                        id: versionRow
                        objectName: "aboutVersion"
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: Math.max(160, versionText.implicitWidth + 16)
                        implicitHeight: Math.max(28, versionText.implicitHeight)
                        text: root.model.versionLabel
                        Accessible.name: "Copy version"
                        Accessible.description: root.model.copied ? "Copied" : root.model.versionString
                        Accessible.onPressAction: AccessiblePress.click(versionRow)
                        onClicked: root.model.copyVersion()
                        contentItem: Text {
                            id: versionText
                            text: versionRow.text
                            textFormat: Text.PlainText
                            color: root.secondaryText
                            font.pixelSize: 13
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            Behavior on text {
                                SequentialAnimation {
                                    PropertyAnimation { target: versionText; property: "opacity"; to: 0; duration: Motion.reducedMotion ? 75 : 60 }
                                    PropertyAction {}
                                    PropertyAnimation { target: versionText; property: "opacity"; to: 1; duration: Motion.reducedMotion ? 75 : 60 }
                                }
                            }
                        }
                        background: Item {}
                    }
                }
            }
        }

        // What the window places between the identity and the links.
        Column {
            id: contentSlot
            objectName: "aboutContent"
            width: parent.width
            spacing: form.spacing
        }

        // Links, acknowledgements and the rights notice.
        Column {
            objectName: "aboutLinks"
            visible: root.model.showsLinksSection
            width: parent.width
            spacing: 6

            SettingsSection {
                dark: root.dark
                visible: root.model.linkTitles.length > 0 || root.model.acknowledgementNames.length > 0
                Repeater {
                    model: root.model.linkTitles
                    SettingsRow {
                        required property int index
                        required property string modelData
                        dark: root.dark
                        separated: index > 0
                        AbstractButton {
                            id: link
                            objectName: "aboutLink" + index
                            width: parent.width
                            implicitHeight: 20
                            Accessible.role: Accessible.Link
                            Accessible.name: modelData
                            Accessible.onPressAction: AccessiblePress.click(link)
                            onClicked: root.model.openLink(index)
                            contentItem: Item {}
                            background: Item {}
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData
                                textFormat: Text.PlainText
                                color: root.primaryText
                                font.pixelSize: 13
                            }
                            Glyph {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10
                                height: 10
                                name: "arrow.up.right"
                                color: root.secondaryText
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                SettingsRow {
                    dark: root.dark
                    visible: root.model.acknowledgementNames.length > 0
                    separated: root.model.linkTitles.length > 0
                    Button {
                        id: acknowledgementsButton
                        objectName: "acknowledgementsButton"
                        text: "Acknowledgements"
                        Accessible.onPressAction: AccessiblePress.click(acknowledgementsButton)
                        onClicked: sheet.open()
                    }
                }
            }
            Text {
                objectName: "aboutRights"
                visible: root.model.rightsNotice !== ""
                x: 10
                width: parent.width - 20
                text: root.model.rightsNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.secondaryText
                font.pixelSize: 11
            }
        }
    }

    // The acknowledgements sheet.
    Popup {
        id: sheet
        objectName: "acknowledgementsSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 620
        height: 480
        modal: true
        focus: true
        padding: 0
        property int page: -1
        onAboutToShow: page = -1

        background: Rectangle {
            radius: 10
            color: root.dark ? "#2c2c2e" : "#f6f6f8"
            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.12)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // The title bar: back, title, Done.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                Button {
                    id: backButton
                    objectName: "acknowledgementsBack"
                    visible: sheet.page >= 0
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: "‹ Acknowledgements"
                    flat: true
                    Accessible.onPressAction: AccessiblePress.click(backButton)
                    onClicked: sheet.page = -1
                }
                Text {
                    objectName: "acknowledgementsTitle"
                    anchors.centerIn: parent
                    text: sheet.page >= 0 ? root.model.acknowledgementNames[sheet.page] : "Acknowledgements"
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Button {
                    id: doneButton
                    objectName: "acknowledgementsDone"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Done"
                    highlighted: true
                    Accessible.onPressAction: AccessiblePress.click(doneButton)
                    onClicked: sheet.close()
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Qt.rgba(0, 0, 0, 0.1) }

            ListView {
                objectName: "acknowledgementsList"
                visible: sheet.page < 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.model.acknowledgementNames
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "acknowledgement" + index
                    width: ListView.view.width
                    text: modelData
                    Accessible.onPressAction: AccessiblePress.click(entry)
                    onClicked: sheet.page = index
                }
            }

            ScrollView {
                visible: sheet.page >= 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                TextArea {
                    objectName: "acknowledgementText"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: sheet.page >= 0 ? root.model.acknowledgementText(sheet.page) : ""
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: root.primaryText
                    padding: 16
                    background: Item {}
                }
            }
        }
    }
}
