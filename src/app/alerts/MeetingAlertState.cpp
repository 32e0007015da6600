/*
 * Works out the next sound and pill state as plain values, with no side effects. Both functions
 * take the previous state and return the new one for the caller to store.
 */
#include "app/alerts/MeetingAlertState.h"

namespace quillet {

AlertSoundStep alertSound(const SoundedPills& sounded, const std::optional<MeetingAlertChoice>& alert) {
    if (!alert) return {};
    if (!alert->alert.showsPill()) return {sounded, std::nullopt};
    const bool isLate = alert->alert.isLate();
    const MeetingPillID id{alert->event.id(), isLate};
    // The late flag is part of the id: after {A, false} has sounded, {A, true} still counts as
    // new.
    if (sounded.contains(id)) return {sounded, std::nullopt};
    SoundedPills next = sounded;
    next.insert(id);
    return {next, isLate ? FeedbackEvent::Error : FeedbackEvent::Start};
}

AlertPresentation presentAlert(const MeetingAlertState& state, const std::optional<QString>& placedFor,
                               bool panelVisible, const std::optional<MeetingAlertChoice>& alert) {
    AlertPresentation step{state, placedFor};
    if (!alert || !alert->alert.showsPill()) {
        step.state.pillID.reset();
        return step;
    }
    const AgendaEvent& event = alert->event;
    step.needsPanel = true;
    // A visible panel placed for A stays put for A again, but is placed anew for B or once hidden.
    step.placesPanel = !(panelVisible && placedFor == event.id());
    if (step.placesPanel) step.placedFor = event.id();
    const bool isLate = alert->alert.isLate();
    step.state.event = event;
    step.state.pillID = MeetingPillID{event.id(), isLate};
    if (isLate) step.state.lateMinutes = alert->alert.minutes;
    step.ordersFront = true;
    return step;
}

}  // namespace quillet
