/*
 * Finds, downloads, verifies, unpacks and activates updates of the program, one session at a time.
 * A check reads the signed feed and picks an offer; the answer to it starts a download, a worker
 * thread verifies and unpacks the archive, and the new version is activated at once or at quit.
 * The stage of session_ says which step is under way. Callbacks carry the session's id, so that
 * those which come too late are dropped. The driver's answers and the worker's results arrive as
 * queued calls. No check runs before start has been called.
 */
#include "platform/updates/FeedUpdateEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "platform/app/AppInfo.h"
#include "platform/app/Clock.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/updates/UpdateCallbacks.h"
#include "platform/updates/UpdateErrors.h"
#include "platform/updates/UpdateFeed.h"
#include "platform/updates/UpdateNetwork.h"
#include "platform/updates/UpdateUserDriver.h"

namespace quillet::updates {
namespace {

using log::pub;

const log::Logger& engineLog() {
    static const log::Logger logger(log::kUpdatesSubsystem, "Engine");
    return logger;
}

QString key(const char* name) { return QString::fromLatin1(name); }

constexpr qint64 kDayInSeconds = 24 * 60 * 60;
// What the network layer may hold of a download before it is written out.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;
// Used at both ends of a download's life: startDownload names its folder with it, and start finds
// leftover folders by it.
constexpr const char* kDownloadPrefix = "download-";
constexpr const char* kAfterUpdateArgument = "--after-update";

// A missing stamp and one that doesn't parse both give null, so a damaged preference counts as no
// stamp at all. Results are in UTC.
std::optional<QDateTime> parseStamp(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QDateTime stamp = QDateTime::fromString(*text, Qt::ISODate);
    if (!stamp.isValid()) return std::nullopt;
    return stamp.toUTC();
}

// Keeps whole seconds only: a check at 10:00:00.750 is stored as 10:00:00.
QString stampText(const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODate); }

}  // namespace

// One check and whatever follows from it, up to the restart. It outlives its network reply, file
// and worker: stopWork clears those, while id, stage and offer stay until endSession.
struct FeedUpdateEngine::Session {
    // Counts up with each session and is not reused, which is what lets isCurrent tell a late
    // callback from a current one.
    quint64 id = 0;
    bool userInitiated = false;
    Stage stage = Stage::checking;
    std::optional<UpdateOffer> offer;
    QPointer<QNetworkReply> reply;
    QByteArray feedBody;
    // The download: its folder, file and what has arrived.
    std::unique_ptr<QTemporaryDir> downloadFolder;
    std::unique_ptr<QFile> file;
    QByteArray signature;
    qint64 received = 0;
    bool responseChecked = false;
    // Allocated once when the download starts and reused for each read.
    QByteArray chunk;
    // Verification and extraction run here, off the main thread.
    std::unique_ptr<QThread> worker;
    // The worker holds its own copy of this pointer, so it can read the flag without touching the
    // session. Once true, the flag stays true; a session runs one worker at most.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

// Fills in defaults for services that were left empty. Nothing is fetched or scheduled yet:
// reloadLastCheck ends in scheduleAutomaticCheck, which sets no timer until start has run.
FeedUpdateEngine::FeedUpdateEngine(Services services, QObject* parent)
    : UpdateEngine(parent), services_(std::move(services)) {
    config_ = services_.config.value_or(UpdateConfig::current());
    if (services_.runningVersion.isEmpty()) services_.runningVersion = AppInfo::shortVersion();
    if (services_.executablePath.isEmpty()) services_.executablePath = QCoreApplication::applicationFilePath();
    if (services_.debianVersionFile.isEmpty()) services_.debianVersionFile = QStringLiteral("/etc/debian_version");
    if (services_.architecture.isEmpty()) services_.architecture = QSysInfo::currentCpuArchitecture();
    if (services_.downloadsFolder.isEmpty()) {
        services_.downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                    QStringLiteral("/quillet/updates");
    }
    if (services_.processId == 0) services_.processId = QCoreApplication::applicationPid();
    if (!services_.startProgram) {
        services_.startProgram = [](const QString& program, const QStringList& arguments) {
            // From the home folder: the old version's folder may be swept.
            return QProcess::startDetached(program, arguments, QDir::homePath());
        };
    }
    if (!services_.quitApplication) services_.quitApplication = [] { QCoreApplication::quit(); };

    network_ = new QNetworkAccessManager(this);
    reloadLastCheck();
    connect(&services_.defaults, &Defaults::changed, this, [this](const QString& changed) {
        // recordCheck and setAutomaticallyChecksForUpdates only store a value; the work that
        // follows from it, for them and for other writers, is done here.
        if (changed == key(kLastCheckKey)) reloadLastCheck();
        if (changed == key(kCheckAutomaticallyKey)) scheduleAutomaticCheck();
    });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &FeedUpdateEngine::installPendingUpdateAtQuit);
    }
}

// The timer's callback and the worker both use the bare `this`, so the timer has to be cancelled
// and the worker waited for before the members go.
FeedUpdateEngine::~FeedUpdateEngine() {
    if (automaticTimer_) services_.scheduler.cancel(automaticTimer_);
    stopWork();
}

// Does its work once; later calls return null, even if the first gave an error. An error doesn't
// undo the start: the automatic check stays scheduled, and beginCheck tests the feed address and
// the key again and reports the failure to the driver.
std::optional<UpdateError> FeedUpdateEngine::start() {
    if (started_) return std::nullopt;
    started_ = true;
    key_ = UpdatePublicKey::fromBase64(config_.publicKey);
    install_ = UserInstall::forExecutable(services_.executablePath, services_.installRoot);
    if (install_) {
        const QStringList removed = install_->sweep();
        if (!removed.isEmpty()) engineLog().info("Removed older versions: %s", pub(removed));
    } else {
        engineLog().info("Not a user install; updates are offered for information only");
    }
    // Downloads of an earlier run that never finished.
    const QDir downloads(services_.downloadsFolder);
    for (const QString& name :
         downloads.entryList({key(kDownloadPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QDir(downloads.filePath(name)).removeRecursively();
    }

    // The sweep of old versions and downloads above runs even with checks off; the first-start
    // stamp, the question and the timer below don't.
    if (!config_.checksEnabled()) {
        engineLog().info("Update checks are off");
        updateCanCheck();
        return std::nullopt;
    }
    Defaults& defaults = services_.defaults;
    // Stored on the first start and then left alone. While no check is on record, the first
    // automatic one is due a day after this moment.
    if (!defaults.hasStoredValue(key(kFirstStartKey))) {
        defaults.setValue(key(kFirstStartKey), stampText(services_.scheduler.clock().now()));
    }
    // Asked for as long as no answer is stored. Until then automaticallyChecksForUpdates reads the
    // missing value as false, so no automatic check runs before the user has agreed.
    if (!defaults.hasStoredValue(key(kCheckAutomaticallyKey))) {
        QPointer<FeedUpdateEngine> self(this);
        auto answered = std::make_shared<bool>(false);
        services_.driver.showUpdatePermissionRequest([self, answered](UpdatePermission permission) {
            // The first answer counts and later ones are ignored. The engine may be gone by the
            // time the driver answers, and again by the time the queued call runs, hence a test in
            // both places.
            if (std::exchange(*answered, true) || !self) return;
            QMetaObject::invokeMethod(
                self,
                [self, permission] {
                    if (self) self->setAutomaticallyChecksForUpdates(permission.automaticChecks);
                },
                Qt::QueuedConnection);
        });
    }
    scheduleAutomaticCheck();
    updateCanCheck();
    if (!isUpdateUrlAllowed(config_.feedUrl)) {
        engineLog().error("The update feed %s is not an https address", config_.feedUrl.toString());
        return makeUpdateError(UpdateError::feedUnreachable);
    }
    if (!key_) {
        engineLog().error("The update public key is missing or not a key");
        return makeUpdateError(UpdateError::missingSignature);
    }
    return std::nullopt;
}

void FeedUpdateEngine::checkForUpdates() {
    if (!started_ || !config_.checksEnabled()) {
        engineLog().info("A check for updates was asked for, but checks are off");
        return;
    }
    // With an offer or an unpacked update waiting for an answer, the request brings that one
    // forward instead of starting over.
    if (session_) {
        switch (session_->stage) {
        case Stage::offered:
        case Stage::readyToInstall:
        case Stage::awaitingRestart:
            services_.driver.showUpdateInFocus();
            return;
        // A message that only waits to be read gives way to the new check. Its own callback then
        // finds another session id and does nothing.
        case Stage::acknowledging:
            endSession();
            break;
        default:
            engineLog().debug("A check for updates is already under way");
            return;
        }
    }
    beginCheck(true);
}

// Mirrors the switch in checkForUpdates: true in the stages where that call does something, even
// if it only brings the update forward. A new stage has to be sorted into both.
bool FeedUpdateEngine::canCheckForUpdates() const {
    if (!started_ || !config_.checksEnabled()) return false;
    if (!session_) return true;
    switch (session_->stage) {
    case Stage::offered:
    case Stage::readyToInstall:
    case Stage::awaitingRestart:
    case Stage::acknowledging:
        return true;
    default:
        return false;
    }
}

bool FeedUpdateEngine::automaticallyChecksForUpdates() const {
    return services_.defaults.boolValue(key(kCheckAutomaticallyKey)).value_or(false);
}

void FeedUpdateEngine::setAutomaticallyChecksForUpdates(bool value) {
    // The change signal of the preference reschedules.
    services_.defaults.setValue(key(kCheckAutomaticallyKey), value);
}

std::optional<QDateTime> FeedUpdateEngine::lastUpdateCheckDate() const { return lastCheck_; }

void FeedUpdateEngine::installPendingUpdateAtQuit() {
    if (!pendingAtQuit_ || !install_) return;
    // Taken out before activating, so that a second call finds nothing to install and a failed
    // attempt isn't repeated.
    const QString version = *std::exchange(pendingAtQuit_, std::nullopt);
    if (const std::optional<QString> failure = install_->activate(version)) {
        engineLog().error("The update to %s couldn't be installed at quit: %s", pub(version), *failure);
        return;
    }
    engineLog().notice("Installed %s at quit; it starts next time", pub(version));
}

// MARK: - Checking

void FeedUpdateEngine::beginCheck(bool userInitiated) {
    // Expects that no session is left, since replacing one here would skip stopWork and could
    // destroy a thread that still runs. checkForUpdates and the timer both make sure of that.
    session_ = std::make_unique<Session>();
    session_->id = ++nextSessionId_;
    session_->userInitiated = userInitiated;
    updateCanCheck();
    const quint64 id = session_->id;
    // An automatic check isn't announced, so the driver gets no way to cancel it while the feed
    // loads.
    if (userInitiated) {
        services_.driver.showUserInitiatedUpdateCheck(onceCallback(deferred([this, id] { cancel(id); }), false));
    }
    if (!isUpdateUrlAllowed(config_.feedUrl)) {
        engineLog().error("Refusing the update feed %s: not an https address", config_.feedUrl.toString());
        reportError(UpdateError::feedUnreachable);
        return;
    }
    if (!key_) {
        engineLog().error("The update feed can't be checked: the public key is missing or not a key");
        reportError(UpdateError::missingSignature);
        return;
    }
    fetchFeed();
}

void FeedUpdateEngine::fetchFeed() {
    engineLog().info("Checking %s for updates", config_.feedUrl.toString());
    QNetworkReply* reply = network_->get(updateNetworkRequest(config_.feedUrl, config_));
    // With a bounded buffer the network layer takes in no more than is being read, so onFeedData
    // can refuse an oversized feed before all of it is in memory.
    reply->setReadBufferSize(kChunkBytes);
    session_->reply = reply;
    const quint64 id = session_->id;
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onFeedData(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFeedFinished(id); });
}

void FeedUpdateEngine::onFeedData(quint64 id) {
    if (!isCurrent(id, Stage::checking) || !session_->reply) return;
    QNetworkReply* reply = session_->reply;
    // The announced length allows an early refusal. It may be missing, so the bytes that arrive
    // are counted below as well.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > kMaxFeedBytes) {
        engineLog().error("The update feed announces %lld bytes, more than %lld", announced.toLongLong(), kMaxFeedBytes);
        reportError(UpdateError::feedUnreachable);
        return;
    }
    // Asks for one byte beyond the limit, enough to tell a full feed from one that is too long.
    // With a limit of 100 and 90 bytes held, it reads at most 11; a total of 100 passes and 101 is
    // refused.
    session_->feedBody += reply->read(kMaxFeedBytes + 1 - session_->feedBody.size());
    if (session_->feedBody.size() > kMaxFeedBytes) {
        engineLog().error("The update feed is larger than %lld bytes", kMaxFeedBytes);
        reportError(UpdateError::feedUnreachable);
    }
}

void FeedUpdateEngine::onFeedFinished(quint64 id) {
    if (!isCurrent(id, Stage::checking) || !session_->reply) return;
    QNetworkReply* reply = session_->reply;
    if (reply->error() != QNetworkReply::NoError) {
        engineLog().error("The update feed didn't download: %s", reply->errorString());
        reportError(UpdateError::feedUnreachable);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        engineLog().error("The update feed answered with status %d", status);
        reportError(UpdateError::feedUnreachable);
        return;
    }
    // Data may still be unread when the reply finishes. This last read can itself end in an error,
    // which moves the stage on, so the stage is tested again before the body is used.
    onFeedData(id);
    if (!isCurrent(id, Stage::checking)) return;
    const QByteArray body = std::move(session_->feedBody);
    // Drops the reply but leaves the stage at checking, so that an error in evaluateFeed is still
    // recorded as a check by reportError.
    stopWork();
    evaluateFeed(body);
}

void FeedUpdateEngine::evaluateFeed(const QByteArray& body) {
    // The signature comes before the content: nothing of the payload is parsed unless the feed has
    // opened without an error.
    const SignedPayload opened = openSignedFeed(body, key_ ? &*key_ : nullptr);
    if (opened.error) {
        engineLog().error("The update feed was refused: %s", pub(opened.fault));
        reportError(UpdateError::Code(opened.error->code));
        return;
    }
    const FeedReading reading = parseFeedPayload(opened.payload);
    if (!reading.feed) {
        engineLog().error("The update feed is signed but malformed: %s", pub(reading.fault));
        reportError(UpdateError::feedUnreachable);
        return;
    }
    // From here on the check counts as made, whether or not it leads to an offer. Failures before
    // this point are recorded by reportError instead.
    recordCheck();
    const OfferContext context{services_.runningVersion,
                               services_.architecture,
                               readDebianVersion(services_.debianVersionFile),
                               services_.defaults.stringValue(key(kSkippedVersionKey)),
                               session_->userInitiated,
                               install_.has_value()};
    const OfferChoice choice = chooseOffer(*reading.feed, context);
    const quint64 id = session_->id;
    if (!choice.offer) {
        // chooseOffer has to give either an offer or a reason for having none; the reason is read
        // here without a test.
        const UpdateError& noUpdate = *choice.noUpdate;
        engineLog().info("No update to offer (reason %d)", noUpdate.reason.value_or(0));
        // Only a check that someone watches says so; an automatic one ends quietly.
        if (!session_->userInitiated) {
            endSession();
            return;
        }
        session_->stage = Stage::acknowledging;
        updateCanCheck();
        services_.driver.showUpdateNotFound(noUpdate, onceCallback(deferred([this, id] { acknowledged(id); }), true));
        return;
    }
    session_->offer = choice.offer;
    session_->stage = Stage::offered;
    updateCanCheck();
    const QString& version = choice.offer->item.displayVersion;
    // An update put off until quitting can be offered again. If its files are still there, the
    // driver is told that it is at the installing stage, and choose goes straight to installNow
    // without a second download.
    const bool unpacked = pendingAtQuit_ == version && isUnpacked(version);
    engineLog().notice("Offering %s%s", pub(version),
                       pub(choice.offer->item.informationOnly ? QStringLiteral(" for information") : QString()));
    const UpdateState state{unpacked ? UpdateStage::installing : UpdateStage::notDownloaded, session_->userInitiated};
    services_.driver.showUpdateFound(choice.offer->item, state, choiceFor(id, Stage::offered));
}

// Handles the answers to both questions, the offer and the unpacked update. The stage in which the
// question was asked must still be the current one, so a late answer to the offer can't decide
// about the installation.
void FeedUpdateEngine::choose(quint64 id, Stage stage, UpdateChoice choice) {
    if (!isCurrent(id, stage)) return;
    const QString version = session_->offer->item.displayVersion;
    if (stage == Stage::offered) {
        switch (choice) {
        case UpdateChoice::install:
            // Such an offer has to end here: startDownload and startUnpacking dereference the
            // offer's archive and install_ without a test.
            if (session_->offer->item.informationOnly) {
                endSession();
            } else if (pendingAtQuit_ == version && isUnpacked(version)) {
                installNow();
            } else {
                startDownload();
            }
            return;
        case UpdateChoice::skip:
            engineLog().info("Skipping %s", pub(version));
            services_.defaults.setValue(key(kSkippedVersionKey), version);
            // The same version may be waiting to be installed at quit from an earlier session.
            // Skipping it has to withdraw that too, or it would be installed all the same.
            if (pendingAtQuit_ == version) {
                pendingAtQuit_.reset();
                discardUnpacked(version);
            }
            endSession();
            return;
        case UpdateChoice::dismiss:
            endSession();
            return;
        }
    }
    // Ready to install.
    switch (choice) {
    case UpdateChoice::install:
        installNow();
        return;
    case UpdateChoice::skip:
        discardUnpacked(version);
        endSession();
        return;
    case UpdateChoice::dismiss:
        engineLog().info("%s installs when the program quits", pub(version));
        // Outlives the session and is all that installPendingUpdateAtQuit needs, as the unpacked
        // files stay where they are. It is held in memory only, so a program that ends without
        // aboutToQuit forgets it. A later update put off the same way replaces it.
        pendingAtQuit_ = version;
        endSession();
        return;
    }
}

// MARK: - Downloading

void FeedUpdateEngine::startDownload() {
    const FeedArchive& archive = *session_->offer->archive;
    const QString& version = session_->offer->item.displayVersion;
    if (!isUpdateUrlAllowed(archive.url)) {
        engineLog().error("Refusing the update archive %s: not an https address", archive.url.toString());
        reportError(UpdateError::downloadFailed);
        return;
    }
    // Decoded before anything is fetched, since an archive without a usable signature would be
    // refused after the download anyway.
    const std::optional<QByteArray> signature = decodeSignature(archive.signature);
    if (!signature) {
        engineLog().error("The update archive of %s has no signature that decodes", pub(version));
        reportError(UpdateError::missingSignature);
        return;
    }
    session_->signature = *signature;
    // The permissions are set for each download, not only when the folder is made, because mkpath
    // also succeeds for a folder that exists with wider ones.
    if (!QDir().mkpath(services_.downloadsFolder) ||
        !QFile::setPermissions(services_.downloadsFolder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        engineLog().error("The downloads folder %s can't be made", services_.downloadsFolder);
        reportError(UpdateError::downloadFailed);
        return;
    }
    // A fresh folder of this user's only (QTemporaryDir makes it 0700).
    session_->downloadFolder = std::make_unique<QTemporaryDir>(services_.downloadsFolder + QLatin1Char('/') +
                                                               key(kDownloadPrefix) + QStringLiteral("XXXXXX"));
    session_->file = std::make_unique<QFile>(
        session_->downloadFolder->isValid() ? session_->downloadFolder->filePath(QStringLiteral("update.archive")) : QString());
    // NewOnly makes open fail if the file already exists, instead of writing into it.
    if (!session_->downloadFolder->isValid() || !session_->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        engineLog().error("The update can't be written to %s", services_.downloadsFolder);
        reportError(UpdateError::downloadFailed);
        return;
    }
    session_->stage = Stage::downloading;
    session_->chunk.resize(kChunkBytes);
    updateCanCheck();
    const quint64 id = session_->id;
    engineLog().info("Downloading %s from %s", pub(version), archive.url.toString());
    services_.driver.showDownloadInitiated(onceCallback(deferred([this, id] { cancel(id); }), false));
    QNetworkReply* reply = network_->get(updateNetworkRequest(archive.url, config_));
    // Ties the transfer to the pace of the disk: the network layer stops reading once this much is
    // waiting. onDownloadData empties a full buffer in four chunks of 64 KB.
    reply->setReadBufferSize(kReadBufferBytes);
    session_->reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onDownloadData(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onDownloadFinished(id); });
}

// Judges the response once per download, before its first byte is stored. On false the error has
// been reported and the reply dropped, so the caller must return at once.
bool FeedUpdateEngine::checkDownloadResponse() {
    if (session_->responseChecked) return true;
    QNetworkReply* reply = session_->reply;
    const qint64 expected = session_->offer->archive->length;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        engineLog().error("The update archive answered with status %d", status);
        reportError(UpdateError::downloadFailed);
        return false;
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // A response without a length passes. The count in onDownloadData and the final comparison in
    // onDownloadFinished then decide alone.
    if (announced.isValid() && announced.toLongLong() != expected) {
        engineLog().error("The update archive has %lld bytes, the feed announces %lld", announced.toLongLong(), expected);
        reportError(UpdateError::downloadFailed);
        return false;
    }
    session_->responseChecked = true;
    // The total comes from the signed feed, so the driver has one even when the server announces
    // none.
    services_.driver.showDownloadDidReceiveExpectedContentLength(quint64(expected));
    return true;
}

void FeedUpdateEngine::onDownloadData(quint64 id) {
    if (!isCurrent(id, Stage::downloading) || !session_->reply) return;
    if (!checkDownloadResponse()) return;
    QNetworkReply* reply = session_->reply;
    const qint64 expected = session_->offer->archive->length;
    qint64 arrived = 0;
    while (true) {
        const qint64 count = reply->read(session_->chunk.data(), session_->chunk.size());
        // Nothing more to read for now. Further data brings another readyRead, and how the
        // transfer ended is judged in onDownloadFinished.
        if (count <= 0) break;
        // Tested before the write, so the file never grows past the announced length. With 100,000
        // bytes announced, reads of 65,536 and 34,464 fit exactly; one more byte ends the
        // download.
        if (session_->received + count > expected) {
            engineLog().error("The update archive is longer than the %lld bytes announced", expected);
            reportError(UpdateError::downloadFailed);
            return;
        }
        if (session_->file->write(session_->chunk.constData(), count) != count) {
            engineLog().error("The update can't be written: %s", session_->file->errorString());
            reportError(UpdateError::downloadFailed);
            return;
        }
        session_->received += count;
        arrived += count;
    }
    // Reports the increase since the last call, not the total so far, and does so once per call
    // rather than once per chunk.
    if (arrived > 0) services_.driver.showDownloadDidReceiveData(quint64(arrived));
}

void FeedUpdateEngine::onDownloadFinished(quint64 id) {
    if (!isCurrent(id, Stage::downloading) || !session_->reply) return;
    QNetworkReply* reply = session_->reply;
    if (reply->error() != QNetworkReply::NoError) {
        engineLog().error("The update archive didn't download: %s", reply->errorString());
        reportError(UpdateError::downloadFailed);
        return;
    }
    // Takes what is still in the buffer. If no data came at all, this is also where the response
    // gets checked. Either may end the download, hence the test that follows.
    onDownloadData(id);
    if (!isCurrent(id, Stage::downloading)) return;
    const qint64 expected = session_->offer->archive->length;
    // Too many bytes have been refused on arrival, so only a short file is left to catch.
    if (session_->received < expected) {
        engineLog().error("The update archive is shorter than announced: %lld of %lld bytes", session_->received, expected);
        reportError(UpdateError::downloadFailed);
        return;
    }
    // The worker opens the file by its name, so everything must have left QFile's buffer by now. A
    // write that fails this late shows in flush(); close() returns nothing.
    if (!session_->file->flush()) {
        engineLog().error("The update can't be written: %s", session_->file->errorString());
        reportError(UpdateError::downloadFailed);
        return;
    }
    session_->file->close();
    // Lets go of the reply only. stopWork would also delete the downloaded file, which the worker
    // is about to read.
    session_->reply->disconnect(this);
    session_->reply->deleteLater();
    session_->reply = nullptr;
    startUnpacking();
}

// MARK: - Verifying and unpacking

void FeedUpdateEngine::startUnpacking() {
    session_->stage = Stage::verifying;
    // The worker gets copies of all it needs, because session_ belongs to the main thread and may
    // change or go while the worker runs.
    const quint64 id = session_->id;
    const QString path = session_->file->fileName();
    const QByteArray signature = session_->signature;
    const UpdatePublicKey publicKey = *key_;
    const QString versionsFolder = install_->versionsFolder();
    const QString version = session_->offer->item.displayVersion;
    const ArchiveLimits limits = services_.archiveLimits;
    const std::shared_ptr<std::atomic<bool>> cancelled = session_->cancelled;
    // Results come back to the main thread as queued calls; the engine
    // waits for this thread before it goes, so `this` outlives it.
    auto post = [this](std::function<void()> fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
    session_->worker.reset(QThread::create([=, this] {
        const bool verified = verifyFileSignature(path, signature, publicKey);
        // Queued calls to one object keep their order, so onVerified moves the stage to extracting
        // before any progress or result is handled. The worker itself doesn't wait for that and
        // goes on to extract.
        post([this, id, verified] { onVerified(id, verified); });
        // Stopping here without a result leaves nothing hanging: a failed verification is dealt
        // with in onVerified, and a cancelled session needs no answer.
        if (!verified || cancelled->load()) return;
        // The extraction reports whole percents only, which keeps the queue short.
        const auto progress = [&](double fraction) { post([this, id, fraction] { onExtractionProgress(id, fraction); }); };
        ArchiveResult result = extractUpdateArchive(path, versionsFolder, version, limits, progress,
                                                    [cancelled] { return cancelled->load(); });
        post([this, id, result = std::move(result)] { onExtracted(id, result); });
    }));
    session_->worker->start();
}

void FeedUpdateEngine::onVerified(quint64 id, bool verified) {
    if (!isCurrent(id, Stage::verifying)) return;
    if (!verified) {
        engineLog().error("The update archive of %s doesn't match its signature", pub(session_->offer->item.displayVersion));
        reportError(UpdateError::badSignature);
        return;
    }
    session_->stage = Stage::extracting;
    services_.driver.showDownloadDidStartExtractingUpdate();
}

void FeedUpdateEngine::onExtractionProgress(quint64 id, double progress) {
    if (!isCurrent(id, Stage::extracting)) return;
    services_.driver.showExtractionReceivedProgress(progress);
}

void FeedUpdateEngine::onExtracted(quint64 id, const ArchiveResult& result) {
    if (!isCurrent(id, Stage::extracting)) return;
    // Extraction is over, so the wait for the worker is short. This also deletes the downloaded
    // archive, which is not needed again whether unpacking worked or not.
    stopWork();
    const QString version = session_->offer->item.displayVersion;
    if (result.failure) {
        switch (result.failure->kind) {
        case ArchiveFailure::Kind::cancelled:
            endSession();
            return;
        case ArchiveFailure::Kind::io:
            engineLog().error("The update %s couldn't be unpacked: %s", pub(version), result.failure->detail);
            reportError(UpdateError::installFailed);
            return;
        case ArchiveFailure::Kind::unreadable:
        case ArchiveFailure::Kind::refused:
            engineLog().error("The update archive of %s was refused: %s", pub(version), result.failure->detail);
            reportError(UpdateError::archiveRefused);
            return;
        }
    }
    engineLog().info("Unpacked %s", pub(version));
    session_->stage = Stage::readyToInstall;
    updateCanCheck();
    services_.driver.showReadyToInstallAndRelaunch(choiceFor(id, Stage::readyToInstall));
}

// MARK: - Installing

void FeedUpdateEngine::installNow() {
    const QString version = session_->offer->item.displayVersion;
    // A failure leaves pendingAtQuit_ as it was, so an update that had been put off until quitting
    // is tried once more then.
    if (const std::optional<QString> failure = install_->activate(version)) {
        engineLog().error("The update to %s couldn't be installed: %s", pub(version), *failure);
        reportError(UpdateError::installFailed);
        return;
    }
    // Otherwise the quit that follows a successful relaunch would activate the same version a
    // second time.
    pendingAtQuit_.reset();
    engineLog().notice("Installed %s", pub(version));
    session_->stage = Stage::awaitingRestart;
    updateCanCheck();
    relaunch(session_->id);
}

void FeedUpdateEngine::relaunch(quint64 id) {
    // Runs again for each retry. The stage stays at awaitingRestart until a start succeeds, so a
    // retry repeats only the start and not the installation.
    if (!isCurrent(id, Stage::awaitingRestart)) return;
    const QString program = install_->currentExecutable();
    // The new process is told which one it follows, as in "--after-update 4711" when this process
    // has the id 4711.
    const QStringList arguments{key(kAfterUpdateArgument), QString::number(services_.processId)};
    if (!services_.startProgram(program, arguments)) {
        engineLog().error("The new version didn't start: %s", program);
        // The driver keeps this one and may call it again and again.
        const std::function<void()> retry = deferred([this, id] { relaunch(id); });
        services_.driver.showInstallingUpdate(false, retry);
        return;
    }
    engineLog().notice("Started the new version; quitting");
    services_.driver.showInstallingUpdate(true, [] {});
    // Ended before quitting, so that a retry still in the queue finds no session and can't start
    // the program twice.
    endSession();
    services_.quitApplication();
}

// MARK: - Ends

void FeedUpdateEngine::cancel(quint64 id) {
    // Compares the id but not the stage for which the callback was made: a cancel handed out for
    // the check still works while the same session downloads or verifies. In the other stages it
    // is ignored.
    if (!session_ || session_->id != id) return;
    switch (session_->stage) {
    case Stage::checking:
    case Stage::downloading:
    case Stage::verifying:
        engineLog().info("Update cancelled");
        endSession();
        return;
    default:
        return;
    }
}

void FeedUpdateEngine::acknowledged(quint64 id) {
    if (isCurrent(id, Stage::acknowledging)) endSession();
}

// Stops the work but keeps the session, now waiting for the driver to confirm the message. Needs a
// session. Callers must return right after it, because reply, file and worker are gone.
void FeedUpdateEngine::reportError(UpdateError::Code code) {
    // Read before the stage is overwritten. A failed check is recorded like a successful one, so
    // that the next automatic check waits a day instead of following at once.
    const bool wasChecking = session_->stage == Stage::checking;
    stopWork();
    if (wasChecking) recordCheck();
    session_->stage = Stage::acknowledging;
    updateCanCheck();
    const quint64 id = session_->id;
    services_.driver.showUpdaterError(makeUpdateError(code), onceCallback(deferred([this, id] { acknowledged(id); }), true));
}

void FeedUpdateEngine::recordCheck() {
    services_.defaults.setValue(key(kLastCheckKey), stampText(services_.scheduler.clock().now()));
}

// Ends transfer, worker and files, whichever of them exist, and may be called repeatedly. It
// blocks until the worker has returned. Stage, offer and id are left alone, so the caller decides
// what becomes of the session.
void FeedUpdateEngine::stopWork() {
    if (!session_) return;
    if (session_->reply) {
        QNetworkReply* reply = session_->reply;
        // Forgotten and disconnected first, so that the reply can't call back into the engine
        // before the event loop deletes it.
        session_->reply = nullptr;
        reply->disconnect(this);
        // Deleting a reply ends its transfer. (Aborting it first would fail
        // a reply whose error status is already on its way a second time.)
        reply->deleteLater();
    }
    if (session_->worker) {
        // The extraction is given this flag to ask, but the verification isn't, so the wait can
        // last until the signature has been computed. Results that are already queued are dropped
        // by isCurrent once the session or its stage has changed.
        session_->cancelled->store(true);
        session_->worker->wait();
        session_->worker.reset();
    }
    // Closes the file before the folder around it is removed.
    session_->file.reset();
    // Removes the folder with whatever was downloaded into it.
    session_->downloadFolder.reset();
}

// Where every finished session ends, whatever its result. The session is gone before the driver is
// told, so a driver that asks canCheckForUpdates at that moment gets the answer for an idle
// engine.
void FeedUpdateEngine::endSession() {
    stopWork();
    session_.reset();
    services_.driver.dismissUpdateInstallation();
    updateCanCheck();
    // A timer that came due during the session did nothing, so the next check has to be scheduled
    // again here.
    scheduleAutomaticCheck();
}

// The first test in callbacks that may arrive late. If session 3 is cancelled while its onVerified
// is still queued, that call finds no session, or session 4, and does nothing. Without a stage
// only the id counts.
bool FeedUpdateEngine::isCurrent(quint64 id, std::optional<Stage> stage) const {
    return session_ && session_->id == id && (!stage || session_->stage == *stage);
}

bool FeedUpdateEngine::isUnpacked(const QString& version) const { return install_ && install_->hasVersion(version); }

void FeedUpdateEngine::discardUnpacked(const QString& version) {
    if (install_) install_->discardVersion(version);
}

// MARK: - Automatic checks and preferences

void FeedUpdateEngine::scheduleAutomaticCheck() {
    // 0 stands for no timer. Cancelling first keeps it to one pending check, however often this is
    // called.
    if (automaticTimer_) services_.scheduler.cancel(std::exchange(automaticTimer_, 0));
    if (!started_ || !config_.checksEnabled() || !automaticallyChecksForUpdates()) return;
    std::optional<QDateTime> base = parseStamp(services_.defaults.stringValue(key(kFirstStartKey)));
    // Counts from the later of the two moments: with a first start on Monday at 09:00 and a last
    // check on Wednesday at 14:00, the next one is due on Thursday at 14:00. With neither stamp it
    // is due a day from now.
    if (lastCheck_ && (!base || *lastCheck_ > *base)) base = lastCheck_;
    const QDateTime due = base.value_or(services_.scheduler.clock().now()).addSecs(kDayInSeconds);
    automaticTimer_ = services_.scheduler.at(due, [this] {
        // This timer has fired, so the next scheduleAutomaticCheck must not try to cancel it.
        automaticTimer_ = 0;
        // A check or an update under way: the next one is scheduled when it ends.
        if (!session_) beginCheck(false);
    });
}

void FeedUpdateEngine::reloadLastCheck() {
    const std::optional<QDateTime> stamp = parseStamp(services_.defaults.stringValue(key(kLastCheckKey)));
    // Stops here when nothing changed, so the signal goes out and the timer moves only for a new
    // moment.
    if (stamp == lastCheck_) return;
    lastCheck_ = stamp;
    emit lastUpdateCheckDateChanged();
    scheduleAutomaticCheck();
}

// Called after the changes of stage that can alter the answer. The steps from downloading to
// verifying and extracting do without it, because the answer stays false throughout.
void FeedUpdateEngine::updateCanCheck() {
    const bool value = canCheckForUpdates();
    if (value == canCheck_) return;
    canCheck_ = value;
    emit canCheckForUpdatesChanged();
}

// Wraps the driver's answer together with the question it belongs to, for choose to compare. The
// queued call lets the driver's own code return before the engine ends the session or calls the
// driver again.
std::function<void(UpdateChoice)> FeedUpdateEngine::choiceFor(quint64 id, Stage stage) {
    QPointer<FeedUpdateEngine> self(this);
    return choiceCallback([self, id, stage](UpdateChoice answer) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self,
            [self, id, stage, answer] {
                if (self) self->choose(id, stage, answer);
            },
            Qt::QueuedConnection);
    });
}

// The same detour through the event loop for callbacks without an argument. The result may be
// called repeatedly, as the relaunch retry needs; where a single call should count, it is wrapped
// in onceCallback.
std::function<void()> FeedUpdateEngine::deferred(std::function<void()> fn) {
    QPointer<FeedUpdateEngine> self(this);
    return [self, fn = std::move(fn)] {
        if (self) QMetaObject::invokeMethod(self, fn, Qt::QueuedConnection);
    };
}

}  // namespace quillet::updates
