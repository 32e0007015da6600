import QtQuick
import Quillet.Kit

// A plain text keyed by its content: when `text` changes, the old text
// fades out where it stood while the new one blur-rises in over it (both
// plain fades under reduced motion). An empty text shows nothing. The item
// is as high as its newest text; each text on screen is a Text named
// `objectName` + "Text".
Item {
    id: root

    property string text
    property color color: "black"
    property font font
    property int horizontalAlignment: Text.AlignHCenter
    property motionAnimation motion: Motion.standard

    property Item current: null

    implicitHeight: current ? current.implicitHeight : 0

    Component {
        id: piece
        BlurRiseTransition {
            id: box
            property alias text: label.text
            width: root.width
            motion: root.motion
            onExited: box.destroy()
            Text {
                id: label
                objectName: root.objectName + "Text"
                width: box.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: root.horizontalAlignment
                color: root.color
                font: root.font
                // The text that is leaving is no longer read out.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !box.shown
            }
        }
    }

    function replace(animated) {
        if (current) current.shown = false
        current = text === "" ? null : piece.createObject(root, {text: text, animatesAppearance: animated})
    }

    onTextChanged: if (internal.completed) replace(true)
    Component.onCompleted: {
        internal.completed = true
        replace(false)
    }
    QtObject {
        id: internal
        property bool completed: false
    }
}
