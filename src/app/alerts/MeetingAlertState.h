#pragma once

// What the meeting pill shows, and the steps that move it: which sound a
// refresh plays and how it shows or hides the pill. The controller keeps
// the values and carries out the steps; the functions here only decide.

#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "app/model/MeetingAlert.h"
#include "calendar/AgendaEvent.h"
#include "kit/FeedbackEvent.h"

namespace quillet {

// The identity of a shown pill. One meeting has two: the starting form and
// the late form, so that turning late morphs the pill and sounds again.
struct MeetingPillID {
    Q_GADGET
    QML_VALUE_TYPE(meetingPillId)
    Q_PROPERTY(QString eventID MEMBER eventID)
    Q_PROPERTY(bool isLate MEMBER isLate)

public:
    QString eventID;  // the meeting's AgendaEvent::id
    bool isLate = false;

    bool operator==(const MeetingPillID&) const = default;
};

inline size_t qHash(const MeetingPillID& id, size_t seed = 0) { return qHashMulti(seed, id.eventID, id.isLate); }

// The pill's side of the alert: read by the view, written by the controller.
struct MeetingAlertState {
    using PillID = MeetingPillID;

    // None: the pill is hidden.
    std::optional<PillID> pillID;
    // The meeting the pill shows; kept while the pill hides, so that the
    // leaving content still has its texts.
    std::optional<AgendaEvent> event;
    // Minutes since the start, for the late form; only written by late alerts.
    int lateMinutes = 0;
    // Where the pill sits inside its window: at the top (the bottom when the
    // tray is at the bottom of the screen), centred or against the side at
    // which placing the window was clamped.
    Qt::Alignment anchor = Qt::AlignTop | Qt::AlignHCenter;

    bool operator==(const MeetingAlertState&) const = default;
};

// Pills whose sound has played.
using SoundedPills = QSet<MeetingPillID>;

// One refresh's sound: the start sound when a meeting's starting pill first
// comes up, the error sound when its late pill first does, nothing for an
// approaching meeting or a pill that has sounded. A moment without any alert
// forgets every pill, so a meeting sounds again only after that. Changes of
// the late minutes never sound.
struct AlertSoundStep {
    SoundedPills sounded;
    std::optional<FeedbackEvent> sound;

    bool operator==(const AlertSoundStep&) const = default;
};
AlertSoundStep alertSound(const SoundedPills& sounded, const std::optional<MeetingAlertChoice>& alert);

// Showing or hiding the pill for `alert` (none, or none while the panel is
// open). No alert or an approaching one hides the pill and keeps the rest;
// the window stays until the pill has finished hiding. A starting or late
// alert shows its meeting's pill in the window, which is placed under the
// tray item unless it is visible and was last placed for the same meeting
// (so turning late, or a new minute, leaves it where it is).
struct AlertPresentation {
    // The state once the step is done; `anchor` is the old one until the
    // owner places the window.
    MeetingAlertState state;
    std::optional<QString> placedFor;
    // The owner gets the window (made on first use) ...
    bool needsPanel = false;
    // ... places it, before the state changes, and sets `state.anchor`
    // from the placing ...
    bool placesPanel = false;
    // ... and brings it to the front after the state has changed.
    bool ordersFront = false;

    bool operator==(const AlertPresentation&) const = default;
};
AlertPresentation presentAlert(const MeetingAlertState& state, const std::optional<QString>& placedFor,
                               bool panelVisible, const std::optional<MeetingAlertChoice>& alert);

}  // namespace quillet
