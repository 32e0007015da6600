#pragma once

// The update engine's user interface: it turns the engine's requests into
// what the update prompt shows (the phase, the offered version, its release
// notes, its kind), remembers a version found in the background while the
// prompt is closed, keeps the engine's pending reply and cancel callbacks
// until the user acts, and answers them from the prompt's buttons.
//
// The driver never opens or closes a window: it calls its owner's `present`
// and `close`, and the owner calls `screenClosed()` once the window has
// closed, however it closed. Each pending callback is called at most once
// (it is taken out of its field as it is called), except the retry of
// quitting for an installation, which stays until the update is over. A
// request that brings a callback of a kind still pending replaces it; the
// older one is dropped uncalled, which the engine takes as "later".
//
// Main thread only; a call from another thread is a programming error.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "kit/onboarding/Changelog.h"
#include "kit/onboarding/UpdatePromptState.h"
#include "platform/updates/UpdateUserDriver.h"

namespace quillet {

class UpdateDriver : public QObject, public updates::UpdateUserDriver {
    Q_OBJECT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    // Empty while none waits.
    Q_PROPERTY(QString waitingVersion READ waitingVersionText NOTIFY waitingVersionChanged)
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY isShowingChanged)

public:
    using Phase = UpdatePromptState::Phase;
    using Kind = UpdatePromptState::Kind;
    using Actions = UpdatePromptState::Actions;
    using ChangelogCompletion = std::function<void(std::optional<Changelog>)>;

    struct Operations {
        // Opens the prompt window showing this driver.
        std::function<void(UpdateDriver& driver)> present;
        // Closes the prompt window; `screenClosed()` follows once it has closed.
        std::function<void()> close;
        // Fetches the feed's release notes and hands them (or none) to the
        // completion, on the main thread, usually later.
        std::function<void(ChangelogCompletion completion)> loadChangelog;
        // Brings the open prompt window forward.
        std::function<void()> bringForward;
        // Opens an offered update's information page (always https);
        // the workspace's URL opener when empty.
        std::function<void(const QUrl& url)> openUrl;
    };

    explicit UpdateDriver(Operations operations, QObject* parent = nullptr);
    ~UpdateDriver() override;

    // Observed: each change signal fires only when the value changes.
    const Phase& phase() const { return phase_; }
    const QString& version() const { return version_; }
    const QList<Changelog::Release>& releases() const { return releases_; }
    const Kind& kind() const { return kind_; }
    const std::optional<QString>& waitingVersion() const { return waitingVersion_; }
    QString waitingVersionText() const { return waitingVersion_.value_or(QString()); }
    bool isShowing() const { return isShowing_; }

    // An installation waits for the program to quit and can be retried.
    bool hasRetryTermination() const { return bool(retryTermination_); }
    // The offered update's information page, as the feed gave it.
    const std::optional<QUrl>& infoUrl() const { return infoUrl_; }

    // The prompt's seven actions; each holds the driver weakly.
    Actions actions();

    // The owner's news that the prompt window has closed: stops a running
    // check or download, postpones an offered update and acknowledges a
    // shown result.
    void screenClosed();

    // The sentence the prompt shows for an engine error: the engine's own
    // network and verification failures in two fixed sentences, anything
    // else in the error's own words.
    static QString updateErrorMessage(const updates::UpdateError& error);

    // The actions, by name.
    void install();
    void skip();
    void later();
    void restart();
    void cancel();
    void dismiss();
    void learnMore();

    // updates::UpdateUserDriver
    void showUpdatePermissionRequest(PermissionReply reply) override;
    void showUserInitiatedUpdateCheck(Callback cancellation) override;
    void showUpdateFound(const updates::UpdateItem& item, const updates::UpdateState& state,
                         ChoiceReply reply) override;
    void showUpdateInFocus() override;
    void showUpdateReleaseNotes(const QByteArray& data) override;
    void showUpdateReleaseNotesFailedToDownload(const updates::UpdateError& error) override;
    void showUpdateNotFound(const updates::UpdateError& error, Callback acknowledgement) override;
    void showUpdaterError(const updates::UpdateError& error, Callback acknowledgement) override;
    void showDownloadInitiated(Callback cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(ChoiceReply reply) override;
    void showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement) override;
    void dismissUpdateInstallation() override;

signals:
    void phaseChanged();
    void versionChanged();
    void releasesChanged();
    void kindChanged();
    void waitingVersionChanged();
    void isShowingChanged();
    void retryTerminationChanged();

private:
    void assertMainThread() const;
    void setPhase(Phase phase);
    void setVersion(const QString& version);
    void setReleases(const QList<Changelog::Release>& releases);
    void setKind(Kind kind);
    void setWaitingVersion(std::optional<QString> version);
    void setIsShowing(bool showing);
    void setRetryTermination(Callback retry);
    // Opens the prompt unless it is open.
    void openPrompt();
    void close();
    // `available`, or `ready` for an update that is being installed.
    Phase offeredPhase() const;
    void loadReleaseNotes(const QString& version);
    void respond(updates::UpdateChoice choice, bool closing);
    void reply(updates::UpdateChoice choice);
    static void take(Callback& callback);

    Operations operations_;
    Phase phase_ = Phase::of(Phase::Kind::checking);
    QString version_;
    QList<Changelog::Release> releases_;
    Kind kind_;
    std::optional<QString> waitingVersion_;
    bool isShowing_ = false;
    ChoiceReply choice_;
    Callback cancellation_;
    Callback acknowledgement_;
    Callback retryTermination_;
    bool cancelledWhileExtracting_ = false;
    std::optional<QUrl> infoUrl_;
    updates::UpdateStage stage_ = updates::UpdateStage::notDownloaded;
    quint64 expectedLength_ = 0;
    quint64 receivedLength_ = 0;
};

}  // namespace quillet
