#pragma once

// The program's update engine. It reads the signed feed over https, offers
// the newest release that this system can take, downloads its archive into
// the cache (streamed to disk, never longer than announced), checks the
// archive's signature before anything is unpacked, unpacks it beside the
// installed versions, switches `current` to it and starts the new version.
//
// Only a user install (UserInstall) is updated; every other copy of the
// program (a system package, a build tree) is told of new versions with
// information-only offers and downloads nothing.
//
// The driver hears every step on the main thread, in the order of a real
// run: the permission request once; for a check the user asked for, the
// check at once, then an update found, nothing found or an error; then the
// download, its length and data, the extraction and its progress, ready to
// install, installing, and at every end the dismissal. Callbacks the driver
// is given act on the next turn of the event loop, at most once and only
// for the step they were given for; a choice that the driver drops without
// calling counts as "later". The engine never sends "installed and
// relaunched": the new version is a new process with a driver of its own,
// and this one quits once the new one has started.
//
// Preferences (Defaults): "updatesCheckAutomatically" (bool; missing: the
// permission request), "updatesLastCheck" (ISO 8601 UTC text),
// "updatesSkippedVersion" (skipped on automatic checks, with every older
// version), "updatesFirstStart" (written at the first start; the first
// automatic check comes a day after it). Automatic checks run a day after
// the later of the first start and the last check.

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/app/Scheduler.h"
#include "platform/updates/UpdateArchive.h"
#include "platform/updates/UpdateConfig.h"
#include "platform/updates/UpdateEngine.h"
#include "platform/updates/UpdateSignature.h"
#include "platform/updates/UpdateUserDriver.h"
#include "platform/updates/UserInstall.h"

class QNetworkAccessManager;

namespace quillet {
class Defaults;
}

namespace quillet::updates {

class FeedUpdateEngine final : public UpdateEngine {
    Q_OBJECT
public:
    static constexpr const char* kCheckAutomaticallyKey = "updatesCheckAutomatically";
    static constexpr const char* kLastCheckKey = "updatesLastCheck";
    static constexpr const char* kSkippedVersionKey = "updatesSkippedVersion";
    static constexpr const char* kFirstStartKey = "updatesFirstStart";
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    // What the engine works with. The three references must outlive it;
    // every other member has the program's value when left empty.
    struct Services {
        UpdateUserDriver& driver;
        Defaults& defaults;
        // Automatic checks, and the clock that dates them.
        Scheduler& scheduler;
        // Default: UpdateConfig::current().
        std::optional<UpdateConfig> config = {};
        // Default: AppInfo::shortVersion().
        QString runningVersion = {};
        // Default: QCoreApplication::applicationFilePath().
        QString executablePath = {};
        // A user install's root in place of the standard one (tests).
        QString installRoot = {};
        // Default: /etc/debian_version.
        QString debianVersionFile = {};
        // Default: QSysInfo::currentCpuArchitecture().
        QString architecture = {};
        // Where downloads go, one fresh 0700 folder each. Default:
        // $XDG_CACHE_HOME/quillet/updates.
        QString downloadsFolder = {};
        // Default: the running process's.
        qint64 processId = 0;
        // Starts the new version without a shell; default QProcess::startDetached.
        std::function<bool(const QString& program, const QStringList& arguments)> startProgram = {};
        // Ends the program once the new version runs; default QCoreApplication::quit.
        std::function<void()> quitApplication = {};
        ArchiveLimits archiveLimits = {};
    };

    explicit FeedUpdateEngine(Services services, QObject* parent = nullptr);
    ~FeedUpdateEngine() override;

    // Sweeps older versions and leftover downloads, writes the first-start
    // marker, asks for permission when it was never given and schedules
    // the automatic checks. An error when the feed is not https or the key
    // is not usable; every check then fails with it.
    std::optional<UpdateError> start() override;
    void checkForUpdates() override;
    bool canCheckForUpdates() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool value) override;
    std::optional<QDateTime> lastUpdateCheckDate() const override;

    // An update that is unpacked and that the user put off ("later") is
    // switched to as the program quits, without a restart. Connected to
    // QCoreApplication::aboutToQuit.
    void installPendingUpdateAtQuit();

    // The user install this copy belongs to; none for any other copy.
    const std::optional<UserInstall>& userInstall() const { return install_; }

private:
    enum class Stage {
        checking,      // fetching and reading the feed
        offered,       // an update was found; waiting for the user's choice
        downloading,
        verifying,     // the archive's signature, before anything is unpacked
        extracting,
        readyToInstall,   // unpacked; waiting for the user's choice
        awaitingRestart,  // installed; the new version did not start yet
        acknowledging,    // a result or an error is shown until the user has seen it
    };
    struct Session;

    void beginCheck(bool userInitiated);
    void fetchFeed();
    void onFeedData(quint64 id);
    void onFeedFinished(quint64 id);
    void evaluateFeed(const QByteArray& body);
    void choose(quint64 id, Stage stage, UpdateChoice choice);
    void startDownload();
    bool checkDownloadResponse();
    void onDownloadData(quint64 id);
    void onDownloadFinished(quint64 id);
    void startUnpacking();
    void onVerified(quint64 id, bool verified);
    void onExtractionProgress(quint64 id, double progress);
    void onExtracted(quint64 id, const ArchiveResult& result);
    void installNow();
    void relaunch(quint64 id);
    void cancel(quint64 id);
    void acknowledged(quint64 id);

    // Logs nothing itself: every caller logs why before.
    void reportError(UpdateError::Code code);
    void recordCheck();
    // Stops the network and the unpacking, removes the download.
    void stopWork();
    // The end of every session: the dismissal, then the next automatic check.
    void endSession();
    bool isCurrent(quint64 id, std::optional<Stage> stage = std::nullopt) const;
    void discardUnpacked(const QString& version);
    bool isUnpacked(const QString& version) const;
    void scheduleAutomaticCheck();
    void reloadLastCheck();
    void updateCanCheck();
    // The driver's callback for a choice at `stage` of session `id`.
    std::function<void(UpdateChoice)> choiceFor(quint64 id, Stage stage);
    // Runs `fn` on the next turn of the event loop while the engine exists.
    std::function<void()> deferred(std::function<void()> fn);

    Services services_;
    UpdateConfig config_;
    std::optional<UpdatePublicKey> key_;
    std::optional<UserInstall> install_;
    QNetworkAccessManager* network_ = nullptr;
    std::unique_ptr<Session> session_;
    quint64 nextSessionId_ = 0;
    bool started_ = false;
    bool canCheck_ = false;
    TimerToken automaticTimer_ = 0;
    std::optional<QDateTime> lastCheck_;
    // An unpacked version to switch to at quit.
    std::optional<QString> pendingAtQuit_;
};

}  // namespace quillet::updates
