import QtQuick
import QtQuick.Controls

// The tooltip of a header button, shown in the panel itself after the usual
// delay while the pointer rests on `target`.
ToolTip {
    property Item target
    parent: target
    visible: target ? target.hovered : false
    delay: 800
}
