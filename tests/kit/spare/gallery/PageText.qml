import QtQuick

// A paragraph of a gallery page.
Text {
    width: parent ? parent.width : 0
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font.pixelSize: 13
    color: "#3c404a"
}
