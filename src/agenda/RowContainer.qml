import QtQuick
import Quillet.Kit

// The frame of every event and reminder row: 6 points of inset around the
// content, the rounded hover and highlight background, a click anywhere in
// the rounded area, a drag that carries the row's copy text, the context
// menu on a right click, and one accessibility element that acts as a
// button. The highlight is the app model's: the row is highlighted exactly
// when the highlighted identifier is its own and, of an event over several
// days, its section's day is the highlight's.
Item {
    id: container

    // The item's identifier.
    property string rowID
    // The day of the section that shows the row.
    property var day
    // The AgendaListView: colours, the row actions and the highlight.
    property Item view
    property string accessibleName
    property string accessibleDescription
    // The row's own layout (one item, as wide as the container's inside).
    default property alias content: contentBox.data

    readonly property bool isHighlighted: view !== null && view.highlights(rowID, day)
    readonly property bool isHovered: mouse.containsMouse
    readonly property QtObject actions: view ? view.actions : null
    // The text of the drag that starts, taken when the button goes down.
    property string dragText

    implicitHeight: contentBox.implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.onPressAction: if (actions) actions.open(rowID)

    RowBackground {
        objectName: "rowBackground"
        anchors.fill: parent
        isHighlighted: container.isHighlighted
        isHovered: container.isHovered
        increasedContrast: container.view ? container.view.increasedContrast : false
        accent: container.view ? container.view.accent : palette.highlight
    }

    // The whole rounded area takes the pointer: beside the texts too.
    MorphShape {
        id: hitShape
        anchors.fill: parent
        cornerRadius: 8
        color: "transparent"
        visible: false
    }

    Item {
        id: dragProxy
        width: 1
        height: 1
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/plain": container.dragText })
        Drag.active: mouse.drag.active
    }

    MouseArea {
        id: mouse
        objectName: "rowMouseArea"
        anchors.fill: parent
        containmentMask: hitShape
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // Only the primary button drags; a right press opens the menu.
        drag.target: pressedButtons & Qt.LeftButton ? dragProxy : null
        drag.threshold: 6
        onPressed: (event) => {
            if (event.button === Qt.LeftButton && container.actions)
                container.dragText = container.actions.dragText(container.rowID)
        }
        onReleased: {
            dragProxy.x = 0
            dragProxy.y = 0
        }
        onClicked: (event) => {
            if (!container.actions)
                return
            if (event.button === Qt.RightButton) {
                if (container.view)
                    container.view.openMenu(container.rowID, container, event.x, event.y)
            } else {
                container.actions.tap(container.rowID)
            }
        }
    }

    Item {
        id: contentBox
        x: 6
        width: parent.width - 12
        height: parent.height
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }
}
