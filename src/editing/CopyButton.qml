import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quillet.Kit

// The small borderless button that copies a meeting link: the copy symbol,
// which gives way to a checkmark while the confirmation holds, the two
// cross-fading. The symbols take `color`, the surrounding text's.
//
//   CopyButton { confirmation: meeting.copy; url: meeting.url }
T.AbstractButton {
    id: control

    // The CopyConfirmation.
    property QtObject confirmation
    property url url
    property color color: palette.windowText

    readonly property bool copied: confirmation !== null && confirmation.copied
    readonly property motionAnimation motion: Motion.resolve(Motion.quick, Motion.reducedMotion)

    implicitWidth: 14
    implicitHeight: 14
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: confirmation ? confirmation.accessibilityLabel : ""
    Accessible.onPressAction: AccessiblePress.click(control)
    onClicked: if (confirmation) confirmation.copy(control.url)

    FittedToolTip {
        visible: control.hovered
        delay: 600
        text: control.confirmation ? control.confirmation.helpText : ""
    }

    component Fading: Glyph {
        property bool shown
        anchors.centerIn: parent
        width: 11
        height: 11
        color: control.color
        opacity: (shown ? 1 : 0) * (control.pressed ? 0.6 : 1)
        scale: shown ? 1 : 0.6
        Behavior on opacity { NumberAnimation { duration: control.motion.durationMs; easing: control.motion.easing } }
        Behavior on scale { NumberAnimation { duration: control.motion.durationMs; easing: control.motion.easing } }
    }

    contentItem: Item {
        Fading {
            objectName: "copySymbol"
            name: "doc.on.doc"
            weight: 0.1
            shown: !control.copied
        }
        Fading {
            objectName: "copiedSymbol"
            name: "checkmark"
            weight: 0.14
            shown: control.copied
        }
    }
    FocusRing { shapeRadius: 4 }
}
