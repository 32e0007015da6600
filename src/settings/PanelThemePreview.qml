import QtQuick
import QtQuick.Shapes
import Quillet.App.Panel
import Quillet.Settings

// The panel in miniature, inside a tile of the panel theme, 54 × 74 on a
// coloured backdrop: the month part (a title bar over four weeks of dots,
// today's in red) on the theme's header surface and the agenda part (three
// events, each a calendar's colour bar and a title) on its list surface,
// over the window's washed glass, drawn in the scheme the panel would show
// the theme in. The surfaces and schemes come from the settings'
// `previews`; nothing here decides them.
Item {
    id: root

    // The theme shown, a raw value (set by the tile picker).
    property var value
    property AppearanceSettings settings
    // The tile's inner width (set by the tile picker); the backdrop fills it.
    property real offeredWidth: panel.width

    readonly property var look: settings && value !== undefined ? settings.previews[value] : undefined
    readonly property bool dark: look ? look.dark : false
    readonly property real panelRadius: 9

    width: offeredWidth
    implicitWidth: panel.width
    implicitHeight: panel.height + 20

    // The backdrop: three colours running from the top-leading corner to the
    // bottom-trailing one, on a rounded patch that fills the tile.
    Shape {
        objectName: "themePreviewBackdrop"
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.width
                y2: root.height
                GradientStop { position: 0; color: Qt.rgba(0.94, 0.54, 0.36, 1) }
                GradientStop { position: 0.5; color: Qt.rgba(0.42, 0.35, 0.80, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.12, 0.54, 0.61, 1) }
            }
            PathSvg { path: root.roundedRect(root.width, root.height, 10) }
        }
    }

    // `colour` at `alpha`: the scheme's primary style at a level of the hierarchy.
    function faded(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    // An SVG path of a rectangle with rounded corners of `r`.
    function roundedRect(w, h, r) {
        if (w <= 0 || h <= 0) return ""
        r = Math.min(r, w / 2, h / 2)
        return "M " + r + " 0 H " + (w - r) + " A " + r + " " + r + " 0 0 1 " + w + " " + r
            + " V " + (h - r) + " A " + r + " " + r + " 0 0 1 " + (w - r) + " " + h
            + " H " + r + " A " + r + " " + r + " 0 0 1 0 " + (h - r)
            + " V " + r + " A " + r + " " + r + " 0 0 1 " + r + " 0 Z"
    }

    // The miniature's shadow: black at 25 % in all, softened over 4 points
    // and 2 points down (drawn in steps; no effect layer, which not every
    // renderer has).
    Repeater {
        model: [{ grow: 4, alpha: 0.03 }, { grow: 3, alpha: 0.04 }, { grow: 2, alpha: 0.05 },
                { grow: 1, alpha: 0.06 }, { grow: 0, alpha: 0.08 }]
        Rectangle {
            required property var modelData
            x: panel.x - modelData.grow
            y: panel.y + 2 - modelData.grow
            width: panel.width + 2 * modelData.grow
            height: panel.height + 2 * modelData.grow
            radius: root.panelRadius + modelData.grow
            antialiasing: true
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }

    Item {
        id: panel
        objectName: "themePreviewPanel"
        x: Math.round((root.width - width) / 2)
        y: 10
        width: 54
        height: 74

        // The two parts stand centred in the panel; when they are taller
        // than it, both ends are cut. The agenda part takes what the month
        // part leaves.
        readonly property real stackTop: Math.min(0, (height - monthContent.height - agendaContent.height) / 2)
        readonly property real monthBottom: stackTop + monthContent.height

        // The window's washed glass, and the list's colour over it.
        Rectangle {
            objectName: "themePreviewGlass"
            anchors.fill: parent
            radius: root.panelRadius
            antialiasing: true
            color: root.look ? root.look.glass : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            radius: root.panelRadius
            antialiasing: true
            color: root.look ? root.look.agendaColor : "transparent"
        }

        PanelSurface {
            id: month
            objectName: "themePreviewMonth"
            width: parent.width
            height: panel.monthBottom
            painted: root.look ? root.look.monthPainted : false
            color: root.look ? root.look.monthColor : "transparent"
            dark: root.look ? root.look.monthDark : false
            topCornerRadius: root.panelRadius
            bottomCornerRadius: root.look ? root.look.monthBottomCornerRadius : 0

            Column {
                id: monthContent
                // The primary style of the part's scheme (the surface's palette).
                readonly property color ink: palette.windowText
                y: panel.stackTop
                width: parent.width
                padding: 6
                spacing: 4

                // The title bar.
                Rectangle {
                    width: parent.width - 12
                    height: 5
                    radius: height / 2
                    color: root.faded(monthContent.ink, 0.14)
                }
                // Four weeks; today is the third day of the second.
                Grid {
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: 6
                    rowSpacing: 3
                    columnSpacing: 3
                    Repeater {
                        model: 24
                        Rectangle {
                            required property int index
                            readonly property bool today: index === 6 + 2
                            objectName: today ? "themePreviewToday" : ""
                            width: 3
                            height: 3
                            radius: 1.5
                            antialiasing: true
                            color: today ? (month.dark ? "#ff453a" : "#ff3b30")
                                         : root.faded(monthContent.ink, 0.4)
                        }
                    }
                }
            }
        }

        PanelSurface {
            id: agenda
            objectName: "themePreviewAgenda"
            y: panel.monthBottom
            width: parent.width
            height: parent.height - y
            painted: root.look ? root.look.agendaPainted : false
            color: root.look ? root.look.agendaColor : "transparent"
            dark: root.look ? root.look.agendaDark : false
            bottomCornerRadius: root.panelRadius

            Column {
                id: agendaContent
                readonly property color ink: palette.windowText
                width: parent.width
                padding: 6
                spacing: 4

                Repeater {
                    // Blue, green and purple calendars.
                    model: agenda.dark ? ["#0a84ff", "#30d158", "#bf5af2"] : ["#007aff", "#34c759", "#af52de"]
                    Row {
                        required property string modelData
                        width: agendaContent.width - 12
                        spacing: 3
                        Rectangle {
                            objectName: "themePreviewBar"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 2
                            height: 6
                            radius: 1
                            color: parent.modelData
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 2 - parent.spacing
                            height: 3
                            radius: 1.5
                            color: root.faded(agendaContent.ink, 0.35)
                        }
                    }
                }
            }
        }
    }
}
