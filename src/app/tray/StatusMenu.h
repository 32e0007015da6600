#pragma once

// The tray item's menu as plain values, rebuilt each time it opens or its
// content changes: one Join item per meeting that can be joined, the update
// offer when one waits, then the fixed items.

#include "calendar/AgendaEvent.h"

#include <QDateTime>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

namespace quillet {

// Join titles longer than this many characters are cut to one less and "…".
inline constexpr qsizetype kJoinTitleLimit = 40;

struct StatusMenuEntry {
    enum class Kind {
        join,             // joins `event`'s meeting
        installUpdate,    // "Update to Quillet <version>…"
        settings,         // "Settings…"
        openCalendar,     // "Open Calendar"
        checkForUpdates,  // "Check for Updates…"
        quit,             // "Quit Quillet"
        separator,
    };

    Kind kind = Kind::separator;
    QString label;
    QString subtitle;        // join items: "Zoom · in 5 min"
    QKeySequence shortcut;   // shown next to the label
    bool enabled = true;
    std::optional<AgendaEvent> event;  // join items

    bool operator==(const StatusMenuEntry&) const = default;
};

// What the update service offers the menu. Without one, both update items
// stay disabled or absent.
struct UpdaterMenuState {
    bool available = false;  // the update service exists
    bool canCheck = false;   // a check can start now; both update items follow it
    std::optional<QString> waitingVersion;  // an update was found and waits to be seen

    bool operator==(const UpdaterMenuState&) const = default;
};

struct StatusMenuInputs {
    QDateTime now;
    // The meetings that can be joined at `now`, nearest start first.
    QList<AgendaEvent> joinableMeetings;
    // The meeting that the join shortcut picks; its item shows the shortcut.
    std::optional<AgendaEvent> meetingToJoin;
    // The user's "joinMeeting" shortcut; empty when there is none.
    QKeySequence joinMeetingShortcut;
    UpdaterMenuState updater;
};

// "Join " and the event's title, cut to 39 characters and "…" when longer
// than 40.
QString joinItemLabel(const AgendaEvent& event);

// The meeting service, " · ", then "in " and the minutes to the start
// (rounded up) or "now" once it has started: "Zoom · in 2 min",
// "Google Meet · now". Empty for an event without a meeting link.
QString joinItemSubtitle(const AgendaEvent& event, const QDateTime& now);

QList<StatusMenuEntry> statusMenuEntries(const StatusMenuInputs& inputs);

}  // namespace quillet
