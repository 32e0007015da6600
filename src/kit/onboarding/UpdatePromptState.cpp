/*
 * Derives the texts, buttons and layout of the update prompt from one current phase, so most
 * getters are plain functions of that phase and hold nothing themselves. Setters store a new
 * value, replace the pill or the notes model where it depends on that value, and then signal, so
 * bindings read a consistent state. Separately, two timer chains started by appear() drive the
 * opening stage and the reveal of the notes. Button and key handlers check the phase again before
 * they call an action, and an empty action is skipped.
 */
#include "kit/onboarding/UpdatePromptState.h"

#include <cmath>

#include "kit/Feedback.h"
#include "platform/appearance/Appearance.h"
#include "platform/format/NumberFormatter.h"

namespace quillet {

using K = UpdatePromptState::Phase::Kind;

bool UpdatePromptState::Phase::operator==(const Phase& other) const {
    if (kind != other.kind) return false;
    if (kind == K::failed) return message == other.message;
    if (kind == K::downloading) {
        if (fraction.has_value() != other.fraction.has_value()) return false;
        // Two missing fractions are equal. Since NaN differs even from itself, setPhase never
        // drops a download phase with a NaN fraction as a repeat.
        return !fraction || *fraction == *other.fraction;  // NaN equals nothing
    }
    return true;
}

UpdatePromptState::UpdatePromptState(Inputs inputs, Services services, QObject* parent)
    : QObject(parent),
      appName_(std::move(inputs.appName)),
      from_(std::move(inputs.from)),
      to_(std::move(inputs.to)),
      releases_(std::move(inputs.releases)),
      kind_(inputs.kind),
      phase_(std::move(inputs.phase)),
      actions_(std::move(inputs.actions)),
      services_(std::move(services)),
      hero_(new HeroArtwork(std::move(inputs.icon), inputs.tint, std::move(inputs.backdrop), this)),
      notes_(new ReleaseNotesModel(releases_, this)) {
    rebuildPill();
    if (services_.appearance) {
        connect(services_.appearance, &Appearance::darkModeChanged, this, &UpdatePromptState::darkModeChanged);
    }
}

UpdatePromptState::~UpdatePromptState() {
    // Both pending callbacks capture this, so they must be cancelled before the object goes. The
    // scheduler is held by reference and has to outlive the prompt.
    services_.scheduler.cancel(openingWait_);
    services_.scheduler.cancel(revealWait_);
}

bool UpdatePromptState::darkMode() const { return services_.appearance && services_.appearance->darkMode(); }

void UpdatePromptState::setPhase(Phase phase) {
    if (phase == phase_) return;
    // The old phase is kept because the success feedback below depends on the transition, not on
    // the new phase alone. Going from available to ready, for example, stays silent.
    const Phase old = std::exchange(phase_, std::move(phase));
    rebuildPill();
    emit changed();
    if (phase_.kind == K::ready && old.kind == K::downloading) {
        if (services_.feedback) {
            services_.feedback(FeedbackEvent::Success);
        } else {
            Feedback::play(FeedbackEvent::Success);
        }
        if (services_.announce) services_.announce(appName_ + QLatin1Char(' ') + to_ +
                                                   QStringLiteral(" is ready. Restart to finish updating."));
    }
}

void UpdatePromptState::setKind(Kind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    emit changed();
}

void UpdatePromptState::setTo(const QString& to) {
    if (to == to_) return;
    to_ = to;
    rebuildPill();
    emit changed();
}

void UpdatePromptState::setReleases(const QList<Changelog::Release>& releases) {
    // Counted before releases_ is replaced, for the comparison at the end.
    const int before = sectionCount();
    releases_ = releases;
    ReleaseNotesModel* old = notes_;
    notes_ = new ReleaseNotesModel(releases_, this);
    // The new model starts at 0 revealed, so it takes over the current count before views see it;
    // otherwise sections already on screen would vanish and come in again.
    notes_->setRevealed(revealed_);
    emit notesChanged();
    emit changed();
    // Deleted only once control returns to the event loop, after the signals above have let
    // bindings move to the new model.
    old->deleteLater();
    // A new count restarts the reveal, without its first wait once the title is in.
    if (appeared_ && sectionCount() != before) startReveal();
}

int UpdatePromptState::sectionCount() const { return int(noteSections(releases_).size()); }

QString UpdatePromptState::title() const {
    switch (phase_.kind) {
    case K::checking: return QStringLiteral("Checking for Updates…");
    case K::available:
    case K::downloading:
        return kind_.isImportant ? QStringLiteral("An important update to ") + appName_ + QStringLiteral(" is available")
                                 : QStringLiteral("A new version of ") + appName_ + QStringLiteral(" is available");
    case K::ready: return appName_ + QLatin1Char(' ') + to_ + QStringLiteral(" is ready");
    case K::installing: return QStringLiteral("Installing ") + appName_ + QLatin1Char(' ') + to_ + QStringLiteral("…");
    case K::upToDate: return appName_ + QStringLiteral(" is up to date");
    case K::failed: return QStringLiteral("Couldn’t update ") + appName_;
    }
    return {};
}

bool UpdatePromptState::showsSubtitle() const { return phase_.kind == K::failed || phase_.kind == K::ready; }

QString UpdatePromptState::subtitle() const {
    if (phase_.kind == K::failed) return phase_.message;
    if (phase_.kind == K::ready) return QStringLiteral("Restart now, or it finishes installing when you quit.");
    return {};
}

void UpdatePromptState::rebuildPill() {
    // Equal versions make the pill show a single one. That is the installed version by default,
    // both versions while an update is offered or downloading, and the new version alone while
    // installing.
    QString from = from_, to = from_;
    std::optional<QString> label;
    if (phase_.kind == K::available || phase_.kind == K::downloading) {
        to = to_;
        label = QStringLiteral("Update from ") + from_ + QStringLiteral(" to ") + to_;
    } else if (phase_.kind == K::installing) {
        from = to_;
        to = to_;
    }
    // Download progress calls this for each new fraction. Keeping an unchanged pill avoids
    // restarting its delayed arrow and new version.
    if (pill_ && pill_->from() == from && pill_->to() == to && pillLabel_ == label) return;
    pillLabel_ = label;
    VersionPillModel* old = pill_;
    pill_ = new VersionPillModel(from, to, services_.scheduler, label, this);
    // A pill made after the title came in has missed the call in appear(), so it is started here.
    // An earlier one waits for that call.
    if (stage_ >= 2) pill_->appear();
    if (old) old->deleteLater();
}

bool UpdatePromptState::showsNotes() const {
    return (phase_.kind == K::downloading || phase_.kind == K::available) && sectionCount() > 0;
}

bool UpdatePromptState::hasSkip() const {
    return phase_.kind == K::available || phase_.kind == K::downloading || phase_.kind == K::ready ||
           phase_.kind == K::installing;
}

// An important update still has the skip button, as hasSkip() ignores the kind, but it cannot be
// used.
bool UpdatePromptState::skipUsable() const { return phase_.kind == K::available && !kind_.isImportant; }

QString UpdatePromptState::secondaryTitle() const {
    switch (phase_.kind) {
    case K::checking:
    case K::downloading: return QStringLiteral("Cancel");
    case K::available:
    case K::installing: return QStringLiteral("Remind Me Later");
    case K::ready: return QStringLiteral("Later");
    default: return {};
    }
}

bool UpdatePromptState::hasOk() const { return phase_.kind == K::failed || phase_.kind == K::upToDate; }

bool UpdatePromptState::hasPrimary() const { return hasSkip(); }

QString UpdatePromptState::primaryTitle() const {
    if (!hasPrimary()) return {};
    if (phase_.kind == K::available) {
        return kind_.isInformationOnly ? QStringLiteral("Learn More…") : QStringLiteral("Install Update");
    }
    return QStringLiteral("Restart ") + appName_;
}

bool UpdatePromptState::primaryDrawsText() const { return phase_.kind == K::available || phase_.kind == K::ready; }

QString UpdatePromptState::primaryOverlay() const {
    // This tests whether a fraction is present, not its value: 0.0 already gives the bar, while a
    // download of unknown length gives the spinner.
    if (phase_.kind == K::downloading && phase_.fraction) return QStringLiteral("bar");
    if (phase_.kind == K::downloading || phase_.kind == K::installing) return QStringLiteral("spinner");
    return QStringLiteral("none");
}

QString UpdatePromptState::primaryAccessibleName() const {
    return primaryDrawsText() ? primaryTitle() : QStringLiteral("Installing Update");
}

QString UpdatePromptState::primaryAccessibleValue() const {
    if (phase_.kind == K::downloading && phase_.fraction) return format::NumberFormatter::percent(*phase_.fraction);
    return {};
}

void UpdatePromptState::appear() {
    if (appeared_) return;
    appeared_ = true;
    stage_ = 1;
    emit stageChanged();
    openingWait_ = services_.scheduler.after(kTitleStep, [this] {
        // Zero means no wait is pending, so the destructor does not cancel a timer that has
        // already fired.
        openingWait_ = 0;
        stage_ = 2;
        pill_->appear();
        emit stageChanged();
    });
    // Runs while stage_ is still 1, so the first section takes the longer wait. Three sections
    // then appear at about 400, 490 and 580 ms, counted from this call.
    startReveal();
}

void UpdatePromptState::startReveal() {
    // Cancelling first keeps a single chain alive; a restart on top of a pending step would reveal
    // sections at double pace.
    services_.scheduler.cancel(revealWait_);
    revealWait_ = 0;
    if (stage_ < 2) {
        revealWait_ = services_.scheduler.after(kNotesWait, [this] { revealNext(); });
    } else {
        revealNext();
    }
}

void UpdatePromptState::revealNext() {
    revealWait_ = 0;
    // Ends the chain. The step scheduled after the last section lands here and schedules nothing
    // more, until startReveal() begins again for a changed section count.
    if (revealed_ >= sectionCount()) return;
    ++revealed_;
    notes_->setRevealed(revealed_);
    emit revealedChanged();
    revealWait_ = services_.scheduler.after(kSectionStep, [this] { revealNext(); });
}

void UpdatePromptState::pressSkip() {
    if (skipUsable()) call(actions_.skip);
}

void UpdatePromptState::pressSecondary() {
    switch (phase_.kind) {
    case K::checking:
    case K::downloading: call(actions_.cancel); break;
    case K::available:
    case K::ready: call(actions_.later); break;
    // While installing, the button has a title but is disabled, and a press that arrives anyway
    // does nothing.
    default: break;
    }
}

void UpdatePromptState::pressOk() {
    if (hasOk()) call(actions_.dismiss);
}

void UpdatePromptState::pressPrimary() {
    // Clicks count only in the available and ready phases, so from here defaultKey() reaches
    // install, learn more or restart.
    if (!primaryTakesClicks()) return;
    defaultKey();
}

void UpdatePromptState::cancelKey() {
    if (phase_.kind == K::checking || phase_.kind == K::downloading) call(actions_.cancel);
}

void UpdatePromptState::defaultKey() {
    if (hasOk()) {
        call(actions_.dismiss);
    } else if (phase_.kind == K::available) {
        call(kind_.isInformationOnly ? actions_.learnMore : actions_.install);
    } else if (hasPrimary()) {
        call(actions_.restart);
    }
}

}  // namespace quillet
