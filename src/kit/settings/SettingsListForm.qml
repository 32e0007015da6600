import QtQuick
import QtQuick.Controls

// The grouped form of SettingsForm for sections whose rows come from a list
// model and may be many: a list view that makes only the rows it shows,
// below the fixed sections declared inside it (stacked as SettingsForm
// stacks them, in its look). The delegates draw their sections' pieces
// (SettingsSectionHeader, SettingsSectionSlice) themselves, `inset` from the
// form's edges, and put `sectionSpacing` above a section that follows
// another. Nothing is painted behind, so that the window shows through.
//
//   SettingsListForm { model: …; delegate: …; SettingsSection { … } }
ListView {
    id: root

    property bool paneStyle: true
    // Space between the sections and the form's edges.
    property real inset: 20
    property real sectionSpacing: 14
    // The sections above the rows.
    default property list<Item> sections

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    header: Item {
        width: root.width
        // A gap below only when a fixed section shows.
        height: column.y + column.height + (column.height > 0 ? root.sectionSpacing : 0)

        Column {
            id: column
            x: root.inset
            y: root.paneStyle ? 8 : 0
            width: parent.width - 2 * root.inset
            spacing: root.sectionSpacing
            children: root.sections
        }
    }
    footer: Item {
        width: root.width
        height: 16
    }

    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
}
