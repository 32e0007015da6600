import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quillet.Kit

// The event's place as a small drawn card: a quiet ground with a faint
// grid (lines every 100 m of the 600 m that its height spans), the pin at
// the centre with the place's title under it and the coordinates in a
// corner. It fetches nothing. It cannot be panned or zoomed; the wheel
// goes on to the form (a button takes no wheel). A click, Space, Return
// or the accessible press opens the place in the desktop's maps
// (`openRequested`).
//
//   LocationMap { title: editor.placeTitle; latitude: editor.placeLatitude
//                 longitude: editor.placeLongitude; onOpenRequested: editor.openMap() }
T.AbstractButton {
    id: root

    property string title
    property real latitude
    property real longitude
    // The coordinates as shown, in the locale's digits.
    property string coordinatesText
    property QuickEntryColors colors

    signal openRequested()

    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property real radius: 10
    // Pixels per 100 m: the height shows 600 m from north to south.
    readonly property real gridStep: height / 6

    implicitHeight: 110
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Map of ") + root.title
    Accessible.description: qsTr("Open in Maps")
    Accessible.onPressAction: AccessiblePress.click(root)
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: root.openRequested()

    contentItem: Item {}
    background: Item {}

    Canvas {
        id: ground
        objectName: "mapGround"
        anchors.fill: parent
        Accessible.ignored: true
        onPaint: {
            const ctx = getContext("2d")
            const w = width, h = height, r = root.radius
            ctx.reset()
            // Everything is clipped to the card's rounded outline.
            ctx.beginPath()
            ctx.roundedRect(0, 0, w, h, r, r)
            ctx.clip()
            ctx.fillStyle = root.dark ? "#2b2d31" : "#eef0ea"
            ctx.fillRect(0, 0, w, h)
            // A faint grid centred on the place.
            ctx.strokeStyle = root.dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(0, 0, 0, 0.07)
            ctx.lineWidth = 1
            ctx.beginPath()
            const step = root.gridStep
            for (let x = w / 2 % step; x < w; x += step) {
                ctx.moveTo(Math.round(x) + 0.5, 0)
                ctx.lineTo(Math.round(x) + 0.5, h)
            }
            for (let y = h / 2 % step; y < h; y += step) {
                ctx.moveTo(0, Math.round(y) + 0.5)
                ctx.lineTo(w, Math.round(y) + 0.5)
            }
            ctx.stroke()
            // The pin: a red drop whose point is the place.
            const cx = w / 2, cy = h / 2
            ctx.fillStyle = "#ff3b30"
            ctx.beginPath()
            ctx.moveTo(cx, cy)
            ctx.bezierCurveTo(cx - 3, cy - 6, cx - 8, cy - 9, cx - 8, cy - 15)
            ctx.arc(cx, cy - 15, 8, Math.PI, 0, false)
            ctx.bezierCurveTo(cx + 8, cy - 9, cx + 3, cy - 6, cx, cy)
            ctx.closePath()
            ctx.fill()
            ctx.fillStyle = "white"
            ctx.beginPath()
            ctx.arc(cx, cy - 15, 3, 0, 2 * Math.PI, false)
            ctx.fill()
            // A hairline edge.
            ctx.strokeStyle = root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
            ctx.beginPath()
            ctx.roundedRect(0.5, 0.5, w - 1, h - 1, r, r)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections {
            target: root
            function onDarkChanged() { ground.requestPaint() }
        }
    }

    Text {
        objectName: "mapTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height / 2 + 4
        width: Math.min(implicitWidth, parent.width - 24)
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: palette.windowText
        style: Text.Outline
        styleColor: root.dark ? "#2b2d31" : "#eef0ea"
    }

    Text {
        objectName: "mapCoordinates"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10
        anchors.bottomMargin: 6
        text: root.coordinatesText
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: root.colors ? root.colors.secondary : "gray"
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FittedToolTip {
        visible: root.hovered
        delay: 600
        text: qsTr("Open in Maps")
    }
    FocusRing { shapeRadius: root.radius }
}
