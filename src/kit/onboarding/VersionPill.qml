import QtQuick
import Quillet.Kit
import Quillet.Kit.Settings
import Quillet.Onboarding

// The versions in a capsule: "1.1 → 1.2", the arrow and the new version
// coming in a moment after the pill shows; just "1.2" when they are equal.
// One element for assistive technologies.
Rectangle {
    id: root

    property VersionPillModel model
    property bool dark: false
    readonly property color primaryText: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.28)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.05)

    Accessible.role: Accessible.StaticText
    Accessible.name: model ? model.accessibleLabel : ""

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Text {
            objectName: "pillFrom"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model ? (root.model.showsArrow ? root.model.from : root.model.to) : ""
            textFormat: Text.PlainText
            color: root.model && root.model.showsArrow ? root.secondaryText : root.primaryText
            font.family: "monospace"
            font.pixelSize: 12
            Accessible.ignored: true
        }
        BlurRiseTransition {
            objectName: "pillArrow"
            anchors.verticalCenter: parent.verticalCenter
            shown: root.model !== null && root.model.showsArrow && root.model.showsNew
            Glyph {
                Accessible.ignored: true
                width: 11
                height: 11
                name: "arrow.right"
                color: root.tertiaryText
            }
        }
        BlurRiseTransition {
            objectName: "pillTo"
            anchors.verticalCenter: parent.verticalCenter
            shown: root.model !== null && root.model.showsArrow && root.model.showsNew
            Text {
                text: root.model ? root.model.to : ""
                textFormat: Text.PlainText
                color: root.primaryText
                font.family: "monospace"
                font.pixelSize: 12
                Accessible.ignored: true
            }
        }
    }
}
