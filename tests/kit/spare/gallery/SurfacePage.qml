import QtQuick
import QtQuick.Controls

Item {
    id: page
    property var gallery
    readonly property var surface: gallery ? gallery.surface : null
    readonly property var controller: surface ? surface.controller : null
    readonly property int stage: controller ? controller.stage : 0

    function command(words) {
        if (words[0] !== "surface") return
        if (words[1] === "peek") controller.reveal(1)
        else if (words[1] === "expanded") controller.reveal(2)
        else if (words[1] === "enter") controller.pointerEntered()
        else if (words[1] === "exit") controller.pointerExited()
        else if (words[1] === "close") controller.close()
    }

    Connections {
        target: page.surface
        function onExitRequested(token) {
            exit.token = token
            exit.restart()
        }
    }
    SequentialAnimation {
        id: exit
        property real token
        NumberAnimation { target: card; property: "opacity"; to: 0; duration: 220; easing.type: Easing.InCubic }
        ScriptAction { script: page.controller.finishDismissal(exit.token) }
    }

    Column {
        id: column
        width: parent.width
        spacing: 14

        PageText {
            text: "A hover card run by the kit's transient surface controller. Rest the pointer on the anchor: "
                + "after 0.4 s the card opens. Leave it and the card: after 0.7 s it goes. The controller runs "
                + "the timers; the page runs the exit and says when it is done."
        }
        Row {
            spacing: 8
            Button { text: "Peek"; onClicked: page.controller.reveal(1) }
            Button { text: "Expand"; onClicked: page.controller.reveal(2) }
            Button { text: "Close"; onClicked: page.controller.close() }
            Button { text: "Start over"; onClicked: page.controller.stop() }
            CheckBox {
                text: "Hide by itself after 3 s"
                checked: page.surface && page.surface.autoHide
                onToggled: page.surface.autoHide = checked
            }
        }
        Row {
            spacing: 24
            Rectangle {
                id: anchor
                width: 180
                height: 44
                radius: 22
                color: anchorHover.hovered ? "#4a86ef" : "#5b93f2"
                Text {
                    anchors.centerIn: parent
                    text: "Rest the pointer here"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                }
                HoverHandler {
                    id: anchorHover
                    onHoveredChanged: hovered ? page.controller.pointerEntered() : page.controller.pointerExited()
                }
            }
            PageText { width: 260; text: "Stage: " + (page.surface ? page.surface.stage : ""); font.weight: Font.DemiBold }
        }
    }

    Rectangle {
        id: card
        x: 0
        y: column.y + column.height + 12
        width: page.stage === 1 ? 220 : 380
        height: page.stage === 1 ? 56 : 150
        radius: 14
        color: "white"
        border.color: "#c9ccd6"
        visible: page.stage !== 0
        opacity: 1
        onVisibleChanged: if (visible) opacity = 1
        Behavior on width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        clip: true
        Column {
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 6
            Text { text: "Standup in 5 min"; textFormat: Text.PlainText; font.pixelSize: 15; font.weight: Font.DemiBold }
            PageText { visible: page.stage !== 1; text: "Room 4 · with Ana, Bo and Cy. The card expanded after the pointer rested on it." }
        }
        HoverHandler {
            onHoveredChanged: hovered ? page.controller.pointerEntered() : page.controller.pointerExited()
        }
    }

    Rectangle {
        anchors.right: parent.right
        y: column.y + column.height + 12
        width: 300
        height: logColumn.implicitHeight + 24
        radius: 10
        color: "white"
        border.color: "#d7dae2"
        Column {
            id: logColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 3
            Text { text: "Events, newest first"; textFormat: Text.PlainText; font.weight: Font.DemiBold; color: "#1d1f24" }
            Repeater {
                model: page.surface ? page.surface.log : []
                PageText { required property string modelData; text: modelData; font.pixelSize: 12 }
            }
        }
    }
}
