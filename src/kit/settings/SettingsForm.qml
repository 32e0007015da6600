import QtQuick
import QtQuick.Controls

// The grouped form of the settings panes and the kit's screens: sections
// stacked in a scrolling column, with nothing painted behind them so that
// the window (or a backdrop) shows through. `paneStyle` adds the panes'
// margin of 8 at the top of the scrolling content.
//
//   SettingsForm { SettingsSection { SettingsRow { Label { text: "…" } } } }
Flickable {
    id: root

    property bool paneStyle: true
    // Space between the sections and the form's edges.
    property real inset: 20
    property real spacing: 14
    default property alias sections: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + column.y + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Column {
        id: column
        x: root.inset
        y: root.paneStyle ? 8 : 0
        width: root.width - 2 * root.inset
        spacing: root.spacing
    }

    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
}
