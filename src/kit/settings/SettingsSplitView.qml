import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quillet.Kit
import Quillet.Kit.Settings

// The layout of a settings window: a sidebar that lists the panes in
// groups, and the selected pane's detail under a header with Back, Forward
// and the pane's title. The sidebar is 200 wide and stays so: it cannot be
// dragged, collapsed or hidden. An optional inspector of fixed width stands
// at the trailing side, and a pane may put an accessory at the trailing end
// of the header.
//
// `groups` lists the groups, each a list of panes {pane, title, systemImage,
// tint}. `selection` names the pane shown; the owner keeps it and sets it
// again when the view reports `activated` (a row chosen, or Back and Forward
// moving to a pane). `detail(pane)` gives the component of a pane's detail,
// made anew each time another pane is shown (its root gets `pane` when it
// has such a property); `accessory(pane)` the component of its accessory,
// or null.
//
// The history (SettingsHistory) lives as long as the view: Back and Forward
// (Ctrl+[ and Ctrl+], Alt+Left and Alt+Right, the mouse's back and forward
// buttons) move through the panes shown. A pane's open subpage
// (SettingsSubpage) gives the header its title, and Back or Escape closes it.
FocusScope {
    id: root

    property var groups: []
    property string selection
    property var detail: null
    property var accessory: null
    property real inspectorWidth: 0
    property Component inspector: null
    property bool dark: false
    signal activated(string pane)

    readonly property real sidebarWidth: 200
    // For the subpages inside the detail.
    readonly property SettingsHistory settingsHistory: history
    readonly property string title: history.subpage ? history.subpageTitle
                                                    : panes.count > 0 ? panes.titleOf(selection) : ""

    focus: true

    SettingsPalette { id: colours; dark: root.dark }
    SettingsPaneList { id: panes; groups: root.groups }
    SettingsHistory {
        id: history
        objectName: "settingsHistory"
        onSelectRequested: pane => root.activated(pane)
    }

    function showSelection() {
        detailLoader.sourceComponent = null
        detailLoader.pane = root.selection
        detailLoader.sourceComponent = root.detail ? root.detail(root.selection) : null
        history.record(root.selection)
    }
    onSelectionChanged: showSelection()
    onDetailChanged: showSelection()
    Component.onCompleted: showSelection()

    Shortcut {
        sequences: ["Ctrl+[", "Alt+Left"]
        enabled: history.canGoBack
        onActivated: history.goBack()
    }
    Shortcut {
        sequences: ["Ctrl+]", "Alt+Right"]
        enabled: history.canGoForward
        onActivated: history.goForward()
    }
    // Escape closes an open subpage; a pop-up that is open takes it first.
    Keys.onEscapePressed: event => {
        event.accepted = history.subpage !== null
        if (event.accepted) history.goBack()
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: history.goBack()
    }
    TapHandler {
        acceptedButtons: Qt.ForwardButton
        onTapped: history.goForward()
    }

    Rectangle {
        anchors.fill: parent
        color: colours.windowBackground
    }

    // The sidebar.
    Rectangle {
        id: sidebar
        objectName: "settingsSidebar"
        width: root.sidebarWidth
        height: parent.height
        color: colours.sidebarBackground

        ListView {
            id: list
            objectName: "settingsSidebarList"
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panes
            keyNavigationEnabled: false
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Settings"

            // A tab to assistive technologies, checked while it is shown.
            delegate: T.TabButton {
                id: row

                required property int index
                required property string pane
                required property string title
                required property string systemImage
                required property color tint
                required property bool firstInGroup
                readonly property bool current: pane === root.selection

                objectName: "sidebarRow_" + pane
                width: ListView.view.width
                height: 28 + topInset
                topInset: firstInGroup && index > 0 ? 12 : 0
                padding: 0
                leftPadding: 6
                topPadding: topInset
                text: title
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                checkable: false
                checked: current
                Accessible.name: title
                Accessible.onPressAction: AccessiblePress.click(row)
                onClicked: if (!current) root.activated(pane)
                Keys.onUpPressed: root.activated(panes.paneAfter(root.selection, -1))
                Keys.onDownPressed: root.activated(panes.paneAfter(root.selection, 1))

                background: Rectangle {
                    radius: 6
                    color: row.current ? colours.accent : row.hovered ? colours.hover : "transparent"
                }
                contentItem: Row {
                    spacing: 8
                    SettingsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemImage: row.systemImage
                        tint: row.tint
                        size: 20
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.width - row.leftPadding - 28 - 8
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: row.current ? colours.selectedText : colours.primaryText
                        Accessible.ignored: true
                    }
                }
            }
        }

        // The fixed divider: a line, nothing to drag.
        Rectangle {
            objectName: "sidebarDivider"
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: colours.separator
        }
    }

    // The detail under its header.
    Item {
        id: detailColumn
        objectName: "settingsDetail"
        x: root.sidebarWidth
        width: root.width - root.sidebarWidth - (inspectorColumn.visible ? inspectorColumn.width : 0)
        height: parent.height

        Item {
            id: header
            objectName: "settingsHeader"
            width: parent.width
            height: 44

            Row {
                id: navigation
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                SettingsHeaderButton {
                    objectName: "settingsBack"
                    text: qsTr("Back")
                    systemImage: "chevron.left"
                    dark: root.dark
                    enabled: history.canGoBack
                    onClicked: history.goBack()
                }
                SettingsHeaderButton {
                    objectName: "settingsForward"
                    text: qsTr("Forward")
                    systemImage: "chevron.right"
                    dark: root.dark
                    enabled: history.canGoForward
                    onClicked: history.goForward()
                }
            }
            Text {
                objectName: "settingsTitle"
                anchors.left: navigation.right
                anchors.leftMargin: 10
                anchors.right: accessoryLoader.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: colours.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
            Loader {
                id: accessoryLoader
                objectName: "settingsAccessory"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.accessory ? root.accessory(root.selection) : null
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: colours.separator
            }
        }

        Loader {
            id: detailLoader
            objectName: "settingsDetailContent"
            property string pane
            y: header.height
            width: parent.width
            height: parent.height - header.height
            onLoaded: {
                if ("pane" in item) item.pane = pane
            }
        }
    }

    // The inspector, when it has a width.
    Rectangle {
        id: inspectorColumn
        objectName: "settingsInspector"
        visible: root.inspectorWidth > 0
        anchors.right: parent.right
        width: root.inspectorWidth
        height: parent.height
        color: colours.windowBackground

        Rectangle {
            objectName: "inspectorDivider"
            width: 1
            height: parent.height
            color: colours.separator
        }
        Loader {
            objectName: "settingsInspectorContent"
            x: 1
            width: parent.width - 1
            height: parent.height
            active: inspectorColumn.visible
            sourceComponent: root.inspector
        }
    }
}
