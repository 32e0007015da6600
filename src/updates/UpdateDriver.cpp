/*
 * Stands between the update engine and the prompt: the engine's requests become observed
 * properties, and the user's presses become replies. A request stores the callback it brings, sets
 * the phase and, where the user should see it, opens the prompt. An action or the closing of the
 * prompt takes the stored callback and calls it once. An offer found in the background is just
 * kept and announced as waitingVersion until showUpdateInFocus opens it. dismissUpdateInstallation
 * clears what the session left.
 */
#include "updates/UpdateDriver.h"

#include <QPointer>
#include <QThread>
#include <algorithm>

#include "kit/onboarding/WhatsNewLaunch.h"
#include "platform/workspace/UrlOpener.h"
#include "updates/UpdatesLog.h"

namespace quillet {

using updates::UpdateChoice;
using updates::UpdateError;
using K = UpdateDriver::Phase::Kind;

UpdateDriver::UpdateDriver(Operations operations, QObject* parent)
    : QObject(parent), operations_(std::move(operations)) {}

UpdateDriver::~UpdateDriver() = default;

// Compares with the thread the driver lives in. Like other Qt assertions it vanishes in release
// builds.
void UpdateDriver::assertMainThread() const {
    Q_ASSERT_X(QThread::currentThread() == thread(), "UpdateDriver", "called off the main thread");
}

// ---- observed properties ----

void UpdateDriver::setPhase(Phase phase) {
    if (phase == phase_) return;
    phase_ = std::move(phase);
    emit phaseChanged();
}

void UpdateDriver::setVersion(const QString& version) {
    if (version == version_) return;
    version_ = version;
    emit versionChanged();
}

void UpdateDriver::setReleases(const QList<Changelog::Release>& releases) {
    if (releases == releases_) return;
    releases_ = releases;
    emit releasesChanged();
}

void UpdateDriver::setKind(Kind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    emit kindChanged();
}

void UpdateDriver::setWaitingVersion(std::optional<QString> version) {
    if (version == waitingVersion_) return;
    waitingVersion_ = std::move(version);
    emit waitingVersionChanged();
}

void UpdateDriver::setIsShowing(bool showing) {
    if (showing == isShowing_) return;
    isShowing_ = showing;
    emit isShowingChanged();
}

// Functions cannot be compared, so the signal tells whether a retry exists; replacing one retry
// with another emits nothing.
void UpdateDriver::setRetryTermination(Callback retry) {
    const bool had = bool(retryTermination_);
    retryTermination_ = std::move(retry);
    if (had != bool(retryTermination_)) emit retryTerminationChanged();
}

// ---- the prompt ----

void UpdateDriver::openPrompt() {
    // While the prompt is open, a new phase is enough to change what it shows. The flag is raised
    // before present runs, so a call coming back from there does not open a second prompt.
    if (isShowing_) return;
    setIsShowing(true);
    if (operations_.present) operations_.present(*this);
}

void UpdateDriver::close() {
    // Leaves isShowing_ as it is; screenClosed lowers it.
    if (operations_.close) operations_.close();
}

UpdateDriver::Phase UpdateDriver::offeredPhase() const {
    return Phase::of(stage_ == updates::UpdateStage::installing ? K::ready : K::available);
}

// Answers whatever is still pending, so closing the prompt by any route does not leave the engine
// waiting. A callback that a button already took is empty by now and is not called twice.
void UpdateDriver::screenClosed() {
    assertMainThread();
    setIsShowing(false);
    take(cancellation_);
    reply(UpdateChoice::dismiss);
    take(acknowledgement_);
}

// The member is emptied before the call, because the callback may lead the engine to store a new
// one at once; clearing afterwards would erase that.
void UpdateDriver::take(Callback& callback) {
    if (!callback) return;
    const Callback taken = std::exchange(callback, {});
    taken();
}

void UpdateDriver::reply(UpdateChoice choice) {
    if (!choice_) return;
    const ChoiceReply taken = std::exchange(choice_, {});
    taken(choice);
}

// The reply goes out before the prompt closes: otherwise screenClosed would find choice_ still set
// and answer dismiss where the user chose skip. Without a pending choice, closing still works.
void UpdateDriver::respond(UpdateChoice choice, bool closing) {
    if (choice_) {
        // Set before the reply, which may start the download at once and set later phases. From
        // ready the phase stays, since the download is already done.
        if (choice == UpdateChoice::install && phase_.kind == K::available) setPhase(Phase::downloading(std::nullopt));
        reply(choice);
    }
    if (closing) close();
}

QString UpdateDriver::updateErrorMessage(const UpdateError& error) {
    // Codes have a meaning within their own domain; an error from elsewhere keeps its own
    // description.
    if (error.domain == QLatin1String(UpdateError::kDomain)) {
        switch (error.code) {
        case UpdateError::feedUnreachable:
        case UpdateError::downloadFailed:
            return QStringLiteral("The update server can’t be reached. Check your connection and try again.");
        case UpdateError::badSignature:
        case UpdateError::missingSignature:
        case UpdateError::archiveRefused:
            return QStringLiteral("The update couldn’t be verified, so nothing was installed.");
        default: break;
        }
    }
    return error.description;
}

// ---- actions ----

UpdateDriver::Actions UpdateDriver::actions() {
    // The prompt may keep these functions longer than the driver lives; the guarded pointer makes
    // a late press do nothing.
    const QPointer<UpdateDriver> self(this);
    const auto bind = [self](void (UpdateDriver::*action)()) {
        return [self, action] {
            if (self) (self.data()->*action)();
        };
    };
    // Filled by position, so the order must follow the fields of Actions.
    return Actions{bind(&UpdateDriver::install), bind(&UpdateDriver::skip),    bind(&UpdateDriver::later),
                   bind(&UpdateDriver::restart), bind(&UpdateDriver::cancel),  bind(&UpdateDriver::dismiss),
                   bind(&UpdateDriver::learnMore)};
}

// Keeps the prompt open, to show the progress.
void UpdateDriver::install() { respond(UpdateChoice::install, false); }

void UpdateDriver::skip() { respond(UpdateChoice::skip, true); }

void UpdateDriver::later() { respond(UpdateChoice::dismiss, true); }

void UpdateDriver::restart() {
    // A pending choice means that the engine still waits for consent. Without one, the install is
    // under way and waits for the program to quit, so the quit is tried again.
    if (choice_) {
        install();
    } else if (retryTermination_) {
        // Kept: every press tries again.
        const Callback retry = retryTermination_;
        // Called through a copy, since the call may lead to setRetryTermination, which would
        // destroy the function while it runs.
        retry();
    }
}

void UpdateDriver::cancel() {
    // The start of extraction empties cancellation_ but leaves the phase at downloading, which
    // leads to the second branch. The flag set there is read by showReadyToInstallAndRelaunch.
    if (cancellation_) {
        take(cancellation_);
    } else if (phase_.kind == K::downloading) {
        // Nothing can stop the extraction any more: its end is refused instead.
        cancelledWhileExtracting_ = true;
    }
    close();
}

void UpdateDriver::dismiss() { close(); }

void UpdateDriver::learnMore() {
    // The page comes from the feed: only an https address is opened, and
    // only through the workspace's allow-list.
    if (infoUrl_ && infoUrl_->isValid() && infoUrl_->scheme() == QLatin1String("https")) {
        if (operations_.openUrl) {
            operations_.openUrl(*infoUrl_);
        } else {
            workspace::UrlOpener().open(*infoUrl_);
        }
    }
    // Reading about the update answers dismiss, not skip.
    respond(UpdateChoice::dismiss, true);
}

// ---- the engine's requests ----

void UpdateDriver::showUpdatePermissionRequest(PermissionReply reply) {
    assertMainThread();
    // Answered at once, without asking the user.
    if (reply) reply(updates::UpdatePermission{true, false});
}

void UpdateDriver::showUserInitiatedUpdateCheck(Callback cancellation) {
    assertMainThread();
    cancellation_ = std::move(cancellation);
    setPhase(Phase::of(K::checking));
    openPrompt();
}

void UpdateDriver::showUpdateFound(const updates::UpdateItem& item, const updates::UpdateState& state,
                                   ChoiceReply reply) {
    assertMainThread();
    infoUrl_ = item.infoUrl.isEmpty() ? std::nullopt : std::optional<QUrl>(item.infoUrl);
    // The check is over, so its cancellation is dropped without being called.
    cancellation_ = {};
    choice_ = std::move(reply);
    stage_ = state.stage;
    setKind(Kind{item.critical, item.informationOnly});
    setVersion(item.displayVersion);
    // The old notes go before the new ones are requested; clearing later could wipe an answer that
    // comes at once. The version is set first too, because the answer is compared with it.
    setReleases({});
    loadReleaseNotes(item.displayVersion);
    // The reply stays in choice_, so the engine waits until the user opens the offer. If the
    // prompt is already open, a background offer is shown in it.
    if (!state.userInitiated && !isShowing_) {
        setWaitingVersion(item.displayVersion);
        return;
    }
    setPhase(offeredPhase());
    openPrompt();
}

void UpdateDriver::loadReleaseNotes(const QString& version) {
    // Without a loader, or without a changelog in its answer, the release list stays empty.
    if (!operations_.loadChangelog) return;
    const QPointer<UpdateDriver> self(this);
    operations_.loadChangelog([self, version](std::optional<Changelog> changelog) {
        // A late answer for an offer that a newer one replaced is ignored.
        if (!self || !changelog || self->version_ != version) return;
        self->setReleases(changelog->releases(WhatsNewLaunch::currentVersion(), version));
    });
}

void UpdateDriver::showUpdateInFocus() {
    assertMainThread();
    // An open prompt is brought forward. Otherwise a waiting offer is opened and no longer counts
    // as waiting. Failing that, an install held up by the running program is shown as ready, so
    // that restart() can retry.
    if (isShowing_) {
        if (operations_.bringForward) operations_.bringForward();
    } else if (choice_) {
        setWaitingVersion(std::nullopt);
        setPhase(offeredPhase());
        openPrompt();
    } else if (retryTermination_) {
        setPhase(Phase::of(K::ready));
        openPrompt();
    }
}

void UpdateDriver::showUpdateReleaseNotes(const QByteArray&) {
    // The driver fetches its notes itself, from beside the feed.
}

void UpdateDriver::showUpdateReleaseNotesFailedToDownload(const UpdateError&) {}

void UpdateDriver::showUpdateNotFound(const UpdateError& error, Callback acknowledgement) {
    assertMainThread();
    cancellation_ = {};
    acknowledgement_ = std::move(acknowledgement);
    const int reason = error.reason.value_or(0);
    // Reasons 3, 4 and 5 are shown as a failure, with the suggestion or, if it is empty, the
    // description. Any other reason, and a missing one read as 0, shows as up to date.
    if (reason >= 3 && reason <= 5) {
        setPhase(Phase::failed(error.recoverySuggestion.isEmpty() ? error.description : error.recoverySuggestion));
    } else {
        setPhase(Phase::of(K::upToDate));
    }
    openPrompt();
}

void UpdateDriver::showUpdaterError(const UpdateError& error, Callback acknowledgement) {
    assertMainThread();
    // Both are dropped uncalled, so closing the prompt later answers just the acknowledgement.
    cancellation_ = {};
    choice_ = {};
    setWaitingVersion(std::nullopt);
    if (isShowing_) {
        // Called by screenClosed, once the user closes the failure.
        acknowledgement_ = std::move(acknowledgement);
        setPhase(Phase::failed(updateErrorMessage(error)));
        return;
    }
    // Nobody watches this check: nothing opens, but the failure is kept.
    updatesLog().error("An update check in the background failed (%d): %s", error.code, error.description);
    if (acknowledgement) acknowledgement();
}

void UpdateDriver::showDownloadInitiated(Callback cancellation) {
    assertMainThread();
    cancellation_ = std::move(cancellation);
    // Both counters restart, or a second download would begin with the bytes of the first. The
    // phase has no fraction until the length is known.
    expectedLength_ = 0;
    receivedLength_ = 0;
    setPhase(Phase::downloading(std::nullopt));
}

void UpdateDriver::showDownloadDidReceiveExpectedContentLength(quint64 length) {
    assertMainThread();
    expectedLength_ = length;
}

void UpdateDriver::showDownloadDidReceiveData(quint64 length) {
    assertMainThread();
    receivedLength_ += length;
    // A length of 0 means none was announced: the bar stays without a fraction, and nothing is
    // divided by zero.
    if (expectedLength_ == 0) return;
    // The download fills the first 90 % of the bar, the extraction the rest.
    const double fraction = std::min(1.0, double(receivedLength_) / double(expectedLength_));
    // 50 of 200 bytes give 0.25, shown as 0.225. Data beyond the announced length stops at 0.9,
    // where extraction begins.
    setPhase(Phase::downloading(fraction * 0.9));
}

void UpdateDriver::showDownloadDidStartExtractingUpdate() {
    assertMainThread();
    cancellation_ = {};
    setPhase(Phase::downloading(0.9));
}

void UpdateDriver::showExtractionReceivedProgress(double progress) {
    assertMainThread();
    // Continues from 0.9: a progress of 0.5 shows as 0.95, and 1 fills the bar.
    setPhase(Phase::downloading(0.9 + 0.1 * progress));
}

void UpdateDriver::showReadyToInstallAndRelaunch(ChoiceReply reply) {
    assertMainThread();
    if (!reply) return;
    // Tested before isShowing_, because cancel() also closes the prompt and the answer would
    // otherwise be dismiss. The flag is cleared so that the next update is not refused as well.
    if (cancelledWhileExtracting_) {
        cancelledWhileExtracting_ = false;
        reply(UpdateChoice::skip);
    } else if (isShowing_) {
        choice_ = std::move(reply);
        setPhase(Phase::of(K::ready));
    } else {
        // The prompt was closed without Cancel, so nobody can press Restart.
        reply(UpdateChoice::dismiss);
    }
}

void UpdateDriver::showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication) {
    assertMainThread();
    if (applicationTerminated) {
        setPhase(Phase::of(K::installing));
        return;
    }
    // Stored before closing, and screenClosed leaves it alone, so showUpdateInFocus can reopen the
    // prompt with a retry.
    setRetryTermination(std::move(retryTerminatingApplication));
    close();
}

void UpdateDriver::showUpdateInstalledAndRelaunched(bool, Callback acknowledgement) {
    assertMainThread();
    // Nothing is shown after the relaunch; the engine just gets its acknowledgement.
    if (acknowledgement) acknowledgement();
}

void UpdateDriver::dismissUpdateInstallation() {
    assertMainThread();
    // The engine ended the session itself, so the callbacks are dropped, not answered. This must
    // come before close(), or screenClosed would still call them.
    choice_ = {};
    cancellation_ = {};
    acknowledgement_ = {};
    setRetryTermination({});
    cancelledWhileExtracting_ = false;
    setWaitingVersion(std::nullopt);
    // A shown "up to date" stays until the user closes it.
    if (isShowing_ && phase_.kind != K::upToDate) close();
}

}  // namespace quillet
