import QtQuick
import Quillet.Kit
import Quillet.App

// The whole content of the calendar panel.
Item {
    id: root

    // The AppModel; CalendarPanel sets it.
    property QtObject appModel
    // The app's commands (AppCommands), or null.
    property QtObject commands

    implicitWidth: 360
    implicitHeight: 640

    AgendaScreen {
        id: agendaScreen
        anchors.fill: parent
        appModel: root.appModel
        commands: root.commands
    }
}
