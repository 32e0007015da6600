/*
 * Runs the reveal of the release notes as a single counter that advances itself by timer. Each
 * step updates the notes, starts the version pill at stage 2 and announces the new stage, until
 * every section is shown.
 */
#include "kit/onboarding/WhatsNewModel.h"

#include "platform/appearance/Appearance.h"

namespace quillet {

WhatsNewModel::WhatsNewModel(Inputs inputs, Scheduler& scheduler, Appearance* appearance, QObject* parent)
    : QObject(parent),
      appName_(std::move(inputs.appName)),
      scheduler_(scheduler),
      appearance_(appearance),
      notes_(new ReleaseNotesModel(inputs.releases, this)),
      pill_(new VersionPillModel(inputs.from, inputs.to, scheduler, std::nullopt, this)),
      hero_(new HeroArtwork(std::move(inputs.icon), inputs.tint, std::move(inputs.backdrop), this)) {
    if (appearance) connect(appearance, &Appearance::darkModeChanged, this, &WhatsNewModel::darkModeChanged);
}

// The pending callback holds a bare `this`, so it must be cancelled here.
WhatsNewModel::~WhatsNewModel() { scheduler_.cancel(wait_); }

bool WhatsNewModel::darkMode() const { return appearance_ && appearance_->darkMode(); }

void WhatsNewModel::appear() {
    if (appeared_) return;
    appeared_ = true;
    advance();
}

// With three sections the last stage is 5, and the waits are 200, 200, 90 and 90 ms. With none it
// ends at stage 2.
void WhatsNewModel::advance() {
    wait_ = 0;
    ++stage_;
    // Stages 1 and 2 pass −1 and 0, so the first section comes at stage 3.
    notes_->setRevealed(stage_ - 2);
    if (stage_ == 2) pill_->appear();
    emit stageChanged();
    if (stage_ >= lastStage()) return;
    wait_ = scheduler_.after(stage_ <= 2 ? kHeaderStep : kSectionStep, [this] { advance(); });
}

}  // namespace quillet
