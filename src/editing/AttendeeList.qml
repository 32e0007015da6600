import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Quillet.Kit
import Quillet.Editing

// An event's guests: the summary ("5 guests · 3 accepted"), one row per
// shown guest with the answer's symbol, the name and the organiser's mark,
// and, with more than six guests, the link that shows all or fewer. The
// order, the rows and the texts are the AttendeeListModel's.
//
//   AttendeeList { model: detail.attendees; Layout.fillWidth: true }
ColumnLayout {
    id: root

    // The AttendeeListModel.
    property QtObject model
    readonly property bool dark: palette.window.hslLightness < 0.5
    readonly property color ink: palette.windowText
    readonly property color secondary: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property color tertiary: Qt.rgba(ink.r, ink.g, ink.b, 0.3)
    readonly property color accent: dark ? "#0a84ff" : "#007aff"
    readonly property motionAnimation motion: Motion.resolve(Motion.standard, Motion.reducedMotion)

    spacing: 6

    // The answers' colours, in the model's order (accepted, declined,
    // tentative, pending).
    function answerColor(response) {
        switch (response) {
        case 0: return dark ? "#30d158" : "#28cd41"
        case 1: return dark ? "#ff453a" : "#ff3b30"
        case 2: return dark ? "#ff9f0a" : "#ff9500"
        default: return tertiary
        }
    }

    Text {
        objectName: "guestSummary"
        text: root.model ? root.model.summary : ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: root.secondary
    }

    Repeater {
        objectName: "guestRows"
        model: root.model
        delegate: Item {
            id: row
            objectName: "guestRow-" + index
            required property int index
            required property string name
            required property string helpText
            required property bool isOrganizer
            required property int response
            required property string responseSymbol
            required property string responseLabel
            Layout.fillWidth: true
            implicitHeight: rowLayout.implicitHeight
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: root.motion.durationMs; easing: root.motion.easing } }

            RowLayout {
                id: rowLayout
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8
                Item {
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 13
                    Glyph {
                        objectName: "answerSymbol"
                        anchors.centerIn: parent
                        width: 13
                        height: 13
                        weight: 0.1
                        name: row.responseSymbol
                        color: root.answerColor(row.response)
                        cutColor: palette.window
                        Accessible.role: Accessible.Graphic
                        Accessible.name: row.responseLabel
                    }
                }
                Text {
                    objectName: "guestName"
                    Layout.maximumWidth: Math.max(0, rowLayout.width - 24
                                                  - (organiser.visible ? organiser.implicitWidth + 8 : 0))
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: root.ink
                }
                Text {
                    id: organiser
                    objectName: "organiserMark"
                    visible: row.isOrganizer
                    text: root.model ? root.model.organiserText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: root.tertiary
                }
                Item { Layout.fillWidth: true }
            }
            HoverHandler { id: hover }
            FittedToolTip {
                visible: hover.hovered
                delay: 600
                text: row.helpText
            }
        }
    }

    AbstractButton {
        id: toggle
        objectName: "guestToggle"
        visible: root.model !== null && root.model.canExpand
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        text: root.model ? root.model.toggleTitle : ""
        Accessible.name: text
        Accessible.onPressAction: AccessiblePress.click(toggle)
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
        onClicked: if (root.model) root.model.toggle()
        contentItem: Text {
            text: toggle.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.underline: toggle.hovered
            color: root.accent
            opacity: toggle.pressed ? 0.6 : 1
        }
        background: null
        FocusRing { shapeRadius: 4 }
    }
}
