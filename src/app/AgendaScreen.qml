import QtQuick
import QtQuick.Layouts
import Quillet.Kit
import Quillet.Agenda
import Quillet.App

// The panel's main screen: the header block (quick-entry field and month
// grid) over the agenda list.
Item {
    id: screen

    // The AppModel.
    property QtObject appModel
    // The app's commands (settings, about, quit), or null.
    property QtObject commands
    // The panel theme: "glass", "darkList", "midnight" or "paper".
    property string theme: "glass"

    readonly property alias feed: feed

    AgendaFeed {
        id: feed
        objectName: "agendaFeed"
        appModel: screen.appModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: header
            Layout.fillWidth: true
            Layout.preferredHeight: headerColumn.implicitHeight

            ColumnLayout {
                id: headerColumn
                width: parent.width
                spacing: 0

                // ---- quick entry: quickentry-ui ----
                Item {
                    id: quickEntry
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 12
                    implicitHeight: 0
                }
                // ---- end quick entry ----

                // ---- month grid: month-ui ----
                MonthGridView {
                    id: monthGrid
                    host: null
                    theme: screen.theme
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 10
                    Layout.bottomMargin: 6
                }
                // ---- end month grid ----

                Rectangle {
                    id: divider
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    implicitHeight: 1
                    color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.12)
                }
            }
        }

        Item {
            id: listBlock
            Layout.fillWidth: true
            Layout.fillHeight: true

            // ---- agenda list: rows-ui ----
            AgendaListView {
                id: agendaList
                anchors.fill: parent
                listModel: feed.listModel
                coordinator: feed.coordinator
            }
            // ---- end agenda list ----
        }
    }
}
