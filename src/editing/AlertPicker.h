#pragma once

// One alert menu of the event editor: the alert at `index` of the working
// copy's offsets (seconds from the start, negative before it), or with
// `index` equal to their number the menu that adds one. It offers "None"
// and the presets of the event's kind; an offset set elsewhere that is no
// preset is offered after them, so that it can be kept. Pure functions.

#include <QList>
#include <QString>
#include <optional>

namespace quillet {

struct AlertPicker {
    // The offset this menu shows; none for the adding menu.
    static std::optional<double> selection(const QList<double>& alerts, int index);
    // The presets (alertPresets), then the selection when it is none of them.
    static QList<double> choices(const QList<double>& alerts, int index, bool isAllDay);
    // The offsets after choosing `choice` (none: "None") in this menu: none
    // removes the alert at `index` (the adding menu changes nothing); an
    // offset replaces it, or is appended by the adding menu. Not sorted;
    // equal offsets may repeat.
    static QList<double> written(const QList<double>& alerts, int index, std::optional<double> choice);
    // "Alert" for the first menu, "Alert 2" for the second, …
    static QString accessibleName(int index);
};

}  // namespace quillet
