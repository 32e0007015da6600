import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillet.Kit
import Quillet.App
import Quillet.Onboarding
import Quillet.Updates

// The settings window's content: a General page with what the tray item
// shows, the on/off preferences and the global shortcuts, and an About page
// with the kit's about pane: the program's icon, name and copyable version,
// the Updates section, its acknowledgements and rights notice. The page
// shown follows the page model's tab, so the About command can switch to it.
Pane {
    id: root

    required property SettingsPage page
    required property AboutPaneModel about
    // The about pane's Updates section; none leaves it out.
    property UpdatesSection updates: null

    padding: 0

    readonly property var switchTitles: [
        { key: "showsMeetingAlerts", title: "Show meeting alerts" },
        { key: "openMeetingsInApps", title: "Open meetings in their apps" },
        { key: "showReminders", title: "Show reminders" },
        { key: "highlightsSelectedWeek", title: "Highlight the selected week" },
        { key: "playsFeedbackSounds", title: "Play feedback sounds" }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "settingsTabs"
            Layout.fillWidth: true
            currentIndex: root.page.tab === "about" ? 1 : 0
            onCurrentIndexChanged: {
                root.page.tab = currentIndex === 1 ? "about" : "general"
                if (currentIndex !== 1) root.about.leave()
                else if (root.updates) root.updates.reload()
            }

            TabButton {
                id: generalTab
                objectName: "generalTab"
                text: "General"
                Accessible.onPressAction: AccessiblePress.click(generalTab)
            }
            TabButton {
                id: aboutTab
                objectName: "aboutTab"
                text: "About"
                Accessible.onPressAction: AccessiblePress.click(aboutTab)
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            ScrollView {
                id: general
                objectName: "generalPage"
                contentWidth: availableWidth

                ColumnLayout {
                    width: general.availableWidth
                    spacing: 14

                    Item { Layout.preferredHeight: 6 }

                    GridLayout {
                        Layout.leftMargin: 28
                        Layout.rightMargin: 28
                        columns: 2
                        columnSpacing: 16
                        rowSpacing: 10

                        Label { id: menuBarLabel; text: "Menu bar shows:"; Layout.alignment: Qt.AlignRight }
                        ComboBox {
                            id: menuBarStyle
                            objectName: "menuBarStyle"
                            Accessible.name: menuBarLabel.text
                            // A press opens the list, as a click does.
                            Accessible.onPressAction: menuBarStyle.popup.visible ? menuBarStyle.popup.close()
                                                                                 : menuBarStyle.popup.open()
                            textRole: "title"
                            valueRole: "value"
                            model: [
                                { value: "date", title: "Date" },
                                { value: "nextEvent", title: "Date and next event" }
                            ]
                            currentIndex: indexOfValue(root.page.menuBarStyle)
                            onActivated: root.page.menuBarStyle = currentValue
                            Component.onCompleted: currentIndex = indexOfValue(root.page.menuBarStyle)
                        }

                        Label { text: "Startup:"; Layout.alignment: Qt.AlignRight | Qt.AlignTop; topPadding: 8 }
                        LoginItemToggle {
                            model: LoginItem {}
                            label: "Open at Login"
                        }

                        Label { text: "Panel:"; Layout.alignment: Qt.AlignRight | Qt.AlignTop; topPadding: 8 }
                        ColumnLayout {
                            spacing: 2
                            Repeater {
                                model: root.switchTitles
                                CheckBox {
                                    id: switchBox
                                    required property var modelData
                                    Accessible.onPressAction: AccessiblePress.click(switchBox)
                                    Accessible.onToggleAction: AccessiblePress.click(switchBox)
                                    objectName: modelData.key
                                    text: modelData.title
                                    checked: root.page.switches[modelData.key] === true
                                    onToggled: root.page.setSwitch(modelData.key, checked)
                                }
                            }
                        }

                        Label { text: "Keyboard shortcuts:"; Layout.alignment: Qt.AlignRight | Qt.AlignTop }
                        ColumnLayout {
                            spacing: 6
                            Repeater {
                                model: root.page.shortcuts
                                delegate: RowLayout {
                                    required property var modelData
                                    spacing: 12
                                    Label {
                                        Layout.preferredWidth: 200
                                        text: modelData.title
                                        textFormat: Text.PlainText
                                    }
                                    Label {
                                        objectName: "shortcutKeys"
                                        text: modelData.keys
                                        textFormat: Text.PlainText
                                        font.family: "monospace"
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The kit's about pane, with the Updates section as its content.
            AboutPane {
                objectName: "aboutPage"
                model: root.about

                Loader {
                    objectName: "updatesSection"
                    active: root.updates !== null
                    width: parent ? parent.width : 0
                    sourceComponent: Component {
                        UpdatesSectionView { model: root.updates }
                    }
                }
            }
        }
    }
}
