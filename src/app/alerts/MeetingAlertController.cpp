#include "app/alerts/MeetingAlertController.h"

#include "calendar/PreferenceDefaults.h"
#include "kit/Feedback.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

void KitAlertFeedback::play(FeedbackEvent event) { Feedback::play(event, false); }

MeetingAlertController::MeetingAlertController(MeetingAlertModel& model, Defaults& defaults, Scheduler& scheduler,
                                               AlertFeedback& feedback, MeetingAlertPanelFactory makePanel,
                                               QObject* parent)
    : QObject(parent),
      model_(model),
      defaults_(defaults),
      scheduler_(scheduler),
      feedback_(feedback),
      makePanel_(std::move(makePanel)) {
    // The switch may change from the settings or from another program
    // writing the preferences file; either way the alert follows.
    connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
        if (key == prefs::showsMeetingAlerts) invalidate();
    });
    refresh();
}

MeetingAlertController::~MeetingAlertController() {
    if (pendingRefresh_ != 0) scheduler_.cancel(pendingRefresh_);
}

QVariant MeetingAlertController::pillId() const {
    return state_.pillID ? QVariant::fromValue(*state_.pillID) : QVariant::fromValue(nullptr);
}

MeetingPillContent MeetingAlertController::contentFor(const QVariant& pillId) const {
    if (!state_.pillID || !pillId.canConvert<MeetingPillID>()) return MeetingPillContent();
    if (pillId.value<MeetingPillID>() != *state_.pillID) return MeetingPillContent();
    return MeetingPillContent(state_.event);
}

void MeetingAlertController::join(const MeetingPillContent& content) {
    const auto& event = content.event();
    if (!event || !event->meetingLink()) return;
    // Copies: marking the meeting may change what the pill shows.
    const AgendaEvent meeting = *event;
    const MeetingLink link = *meeting.meetingLink();
    model_.markMeetingHandled(meeting);
    emit meetingHandled(meeting);
    model_.dismissPanel();
    model_.openMeetingLink(link);
}

void MeetingAlertController::dismiss(const MeetingPillContent& content) {
    if (!content.event()) return;
    const AgendaEvent meeting = *content.event();
    model_.markMeetingHandled(meeting);
    emit meetingHandled(meeting);
}

void MeetingAlertController::pillDidHide() {
    if (!state_.pillID && panel_) panel_->orderOut();
}

void MeetingAlertController::invalidate() {
    if (pendingRefresh_ != 0 && scheduler_.isPending(pendingRefresh_)) return;
    pendingRefresh_ = scheduler_.after(std::chrono::milliseconds(0), [this] {
        pendingRefresh_ = 0;
        refresh();
    });
}

bool MeetingAlertController::showsMeetingAlerts() const {
    // Missing or not a Boolean: the registered default, on.
    return defaults_.boolValue(prefs::showsMeetingAlerts).value_or(true);
}

void MeetingAlertController::refresh() {
    if (pendingRefresh_ != 0) {
        scheduler_.cancel(pendingRefresh_);
        pendingRefresh_ = 0;
    }
    const QDateTime now = model_.now();
    const std::optional<MeetingAlertChoice> alert =
        currentMeetingAlert(showsMeetingAlerts(), model_.joinableMeetings(now), now, model_.handledMeetingIDs());

    // The sound does not wait for the panel to close: a pill that comes up
    // behind the open panel sounds now and shows silently later.
    AlertSoundStep sound = alertSound(sounded_, alert);
    sounded_ = std::move(sound.sounded);
    if (sound.sound) {
        feedback_.play(*sound.sound);
        emit soundPlayed(*sound.sound);
    }

    present(model_.isPanelOpen() ? std::nullopt : alert);
}

void MeetingAlertController::present(const std::optional<MeetingAlertChoice>& alert) {
    const bool panelVisible = panel_ && panel_->isVisible();
    AlertPresentation step = presentAlert(state_, placedFor_, panelVisible, alert);
    if (step.needsPanel && !panel_ && makePanel_) panel_ = makePanel_(*this);
    placedFor_ = step.placedFor;
    if (step.placesPanel) placePanel(step.state);
    setState(step.state);
    if (step.ordersFront && panel_) panel_->orderFront();
}

void MeetingAlertController::placePanel(MeetingAlertState& state) {
    if (!panel_) return;
    if (const auto alignment = panel_->place()) state.anchor = *alignment;
}

void MeetingAlertController::anchorMoved() {
    if (!state_.pillID || !panel_) return;
    MeetingAlertState next = state_;
    placePanel(next);
    setState(next);
}

void MeetingAlertController::setState(const MeetingAlertState& next) {
    const MeetingAlertState old = std::exchange(state_, next);
    // The pill reads the anchor, the meeting and the minutes when a new pill
    // id builds its content, so those are announced first.
    if (old.anchor != state_.anchor) emit anchorChanged();
    if (old.event != state_.event) emit eventChanged();
    if (old.lateMinutes != state_.lateMinutes) emit lateMinutesChanged();
    if (old.pillID != state_.pillID) emit pillIdChanged();
}

}  // namespace quillet
