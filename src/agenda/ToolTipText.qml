import QtQuick
import Quillet.Kit

// The tooltip of a header or row button, shown in the panel itself after the
// usual delay while the pointer rests on `target`, inside the panel's
// outline.
FittedToolTip {
    property Item target
    objectName: "toolTip"
    parent: target
    visible: target ? target.hovered : false
    delay: 800
}
