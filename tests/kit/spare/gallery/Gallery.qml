import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The gallery's window: the pages on the left, the page shown on the right.
ApplicationWindow {
    id: window

    required property var overlay
    required property var screens
    required property var store
    required property var snap
    required property var surface
    required property string initialPage

    readonly property var pages: [
        { key: "overlay", title: "Overlay panel", file: "OverlayPage.qml" },
        { key: "screens", title: "Hit regions and screens", file: "ScreensPage.qml" },
        { key: "store", title: "Store file", file: "StorePage.qml" },
        { key: "snap", title: "Snap drag", file: "SnapPage.qml" },
        { key: "surface", title: "Transient surface", file: "SurfacePage.qml" },
        { key: "number", title: "Rolling number", file: "NumberPage.qml" },
    ]
    property int current: Math.max(0, pages.findIndex(p => p.key === initialPage))

    // Commands of a test that drives the gallery (see KitGallery.cpp).
    function command(words) {
        const what = words[0]
        if (what === "page") {
            const i = pages.findIndex(p => p.key === words[1])
            if (i >= 0) current = i
        } else if (content.item && content.item.command) {
            content.item.command(words)
        }
    }

    title: "Spare kit gallery"
    width: 980
    height: 660
    visible: true
    color: "#eceef2"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 220
            color: "#e1e4ea"

            Column {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 4

                Text {
                    text: "Spare kit"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "#6b7080"
                    leftPadding: 10
                    bottomPadding: 8
                    topPadding: 6
                }
                Repeater {
                    model: window.pages
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        width: parent.width
                        height: 34
                        radius: 8
                        color: index === window.current ? "#5b93f2" : hover.hovered ? "#d3d8e2" : "transparent"
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12
                            text: modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: index === window.current ? "white" : "#1d1f24"
                        }
                        HoverHandler { id: hover }
                        TapHandler { onTapped: window.current = index }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                id: heading
                x: 28
                y: 22
                text: window.pages[window.current].title
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: "#1d1f24"
            }

            Loader {
                id: content
                anchors.fill: parent
                anchors.topMargin: 70
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                anchors.bottomMargin: 20
                source: window.pages[window.current].file
                onLoaded: item.gallery = window
            }
        }
    }
}
