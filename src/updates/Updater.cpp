/*
 * Runs the update service: it joins an engine to a driver, opens and closes the prompt window and
 * downloads the changelog. A check goes from checkForUpdates() to the engine, which reports to the
 * driver, which calls back through the operations set in the constructor. present() keeps the
 * window's close function for closeScreen(), and tells the driver when the window has closed.
 * Whether a check can be offered is worked out afresh from the engine and the driver, and
 * announced only when the result changes.
 */
#include "updates/Updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QThread>

#include "kit/onboarding/OnboardingWindow.h"
#include "platform/app/AppInfo.h"
#include "updates/UpdateScreen.h"
#include "updates/UpdatesLog.h"

namespace quillet {

Updater::Updater(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      appName_(services_.appName.isEmpty() ? AppInfo::name() : services_.appName) {
    Q_ASSERT_X(QThread::currentThread() == thread(), "Updater", "made off the main thread");
    const QPointer<Updater> self(this);
    UpdateDriver::Operations operations;
    operations.present = [self](UpdateDriver& driver) {
        if (self) self->present(driver);
    };
    operations.close = [self] {
        if (self) self->closeScreen();
    };
    operations.loadChangelog = [self](UpdateDriver::ChangelogCompletion completion) {
        if (self) self->fetchChangelog(std::move(completion));
    };
    operations.bringForward = [self] {
        if (self) self->services_.onboarding.activate();
    };
    operations.openUrl = services_.openUrl;
    driver_ = std::make_unique<UpdateDriver>(std::move(operations));

    connect(driver_.get(), &UpdateDriver::waitingVersionChanged, this, &Updater::waitingVersionChanged);
    // Each of these signals stands for one term of canCheckForUpdates(). The remaining term is the
    // engine's own and is connected once there is an engine.
    for (const auto signal : {&UpdateDriver::waitingVersionChanged, &UpdateDriver::isShowingChanged,
                              &UpdateDriver::retryTerminationChanged}) {
        connect(driver_.get(), signal, this, &Updater::updateCanCheck);
    }

    // The engine takes the driver by reference, so the driver and its connections come first.
    if (services_.makeEngine) engine_ = services_.makeEngine(*driver_);
    if (!engine_) {
        updateCanCheck();
        return;
    }
    connect(engine_.get(), &updates::UpdateEngine::canCheckForUpdatesChanged, this, &Updater::updateCanCheck);
    // A failed start is only logged: the engine is kept, and isAvailable() stays true.
    if (const std::optional<updates::UpdateError> error = engine_->start()) {
        updatesLog().error("The update framework didn't start: %s", error->description);
    }
    connect(engine_.get(), &updates::UpdateEngine::lastUpdateCheckDateChanged, this, &Updater::followLastChecked);
    // The connection brings later changes only, so the date the engine already has is read once
    // here.
    followLastChecked();
    updateCanCheck();
}

Updater::~Updater() {
    // Nothing may answer the driver once it is going: the downloads first,
    // then the engine, which holds the driver.
    delete network_;
    network_ = nullptr;
    engine_.reset();
}

void Updater::followLastChecked() {
    std::optional<QDateTime> date = engine_ ? engine_->lastUpdateCheckDate() : std::nullopt;
    // An invalid date counts as none, so lastChecked_ either is empty or holds a valid date.
    if (date && !date->isValid()) date.reset();
    if (date == lastChecked_) return;
    lastChecked_ = std::move(date);
    emit lastCheckedChanged();
}

bool Updater::canCheckForUpdates() const {
    if (!engine_) return false;
    return engine_->canCheckForUpdates() || driver_->waitingVersion() || driver_->isShowing() ||
           driver_->hasRetryTermination();
}

void Updater::updateCanCheck() {
    // canCheck_ is only the value last announced. If the prompt opens while a version is already
    // waiting, the result was true and stays true, and no signal is sent.
    const bool can = canCheckForUpdates();
    if (can == canCheck_) return;
    canCheck_ = can;
    emit canCheckForUpdatesChanged();
}

void Updater::checkForUpdates() {
    if (driver_->isShowing()) {
        services_.onboarding.activate();
        return;
    }
    if (engine_) engine_->checkForUpdates();
}

void Updater::present(UpdateDriver& driver) {
    const QPointer<Updater> self(this);
    const QPointer<UpdateDriver> weakDriver(&driver);
    const auto onClose = [self, weakDriver] {
        // Cleared before the driver hears the news: should the driver answer by asking for a
        // close, closeScreen() finds nothing to call.
        if (self) self->closeScreen_ = {};
        if (weakDriver) weakDriver->screenClosed();
    };
    services_.onboarding.show(true, onClose, [self, weakDriver](const OnboardingWindow::Close& close) -> QQuickItem* {
        if (!self || !weakDriver) return nullptr;
        // Kept before the screen is made, so the driver can close the window as soon as the prompt
        // exists.
        self->closeScreen_ = close;
        auto* screen = new UpdateScreen(*weakDriver, self->appName_, self->tint_, self->backdrop_,
                                        UpdateScreen::Services{self->services_.scheduler, self->services_.appearance,
                                                               self->services_.feedback, self->services_.announce});
        // The screen needs no parent here: createView() gives it to the view, or deletes it when
        // there is no view.
        return screen->createView(self->services_.onboarding);
    });
}

void Updater::closeScreen() {
    // The window's own close clears it once the window has closed.
    if (closeScreen_) closeScreen_();
}

// ---- release notes ----

QUrl Updater::changelogUrl(const QUrl& feedUrl) {
    QString path = feedUrl.path();
    // A trailing slash ends the last component rather than starting an empty one.
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The last component is replaced: "/updates/feed.xml" becomes "/updates/CHANGELOG.md", and so
    // does "/updates/feed/" once its slash is cut. A bare "/" is empty by now, has no slash left
    // and gives "/CHANGELOG.md".
    path = (slash >= 0 ? path.left(slash + 1) : QStringLiteral("/")) + QStringLiteral("CHANGELOG.md");
    QUrl url = feedUrl;
    url.setPath(path);
    return url;
}

QNetworkAccessManager& Updater::network() {
    if (!network_) network_ = new QNetworkAccessManager(this);
    return *network_;
}

void Updater::fetchChangelog(ChangelogCompletion completion) {
    if (!completion) return;
    if (!services_.feedUrl.isValid() || services_.feedUrl.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    const QUrl url = changelogUrl(services_.feedUrl);
    QNetworkRequest request = services_.makeRequest ? services_.makeRequest(url) : QNetworkRequest(url);
    // Set after makeRequest has run, so that the cache rules and the timeout hold for its request
    // as well.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(services_.changelogTimeout.count()));
    QNetworkReply* reply = network().get(request);

    // Shared by the reply's handlers, which run after this function has returned.
    struct Download {
        QByteArray body;
        bool tooLarge = false;
        ChangelogCompletion completion;
    };
    auto download = std::make_shared<Download>();
    download->completion = std::move(completion);
    // Past the limit the transfer stops: nothing more is read or kept.
    const auto refuse = [reply, download] {
        // The flag goes first because abort() makes the reply finish, and the finished handler
        // must see a refusal rather than log a failed download.
        download->tooLarge = true;
        reply->abort();
    };
    // Refuses by the announced length before the body is read. A missing length passes, and the
    // count of bytes received decides instead.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kChangelogLimit) refuse();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, download, refuse] {
        if (download->tooLarge) return;
        // Reads at most one byte past the limit, which is enough to tell: a body of 1,048,576
        // bytes passes, one of 1,048,577 is refused. The body is within the limit whenever this
        // line is reached, so the count asked for is at least 1.
        download->body += reply->read(kChangelogLimit + 1 - download->body.size());
        if (download->body.size() > kChangelogLimit) refuse();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, download] {
        reply->deleteLater();
        const auto finish = [&](std::optional<Changelog> changelog) {
            // The completion is taken out of the shared state before it is called, so it cannot
            // run twice.
            if (const auto completion = std::exchange(download->completion, {})) completion(std::move(changelog));
        };
        if (download->tooLarge) return finish(std::nullopt);
        // A response with another status is an answer, not a failure.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Tested before the error, since Qt reports a status such as 404 as an error too and it
        // would be logged below.
        if (status.isValid() && status.toInt() != 200) return finish(std::nullopt);
        if (reply->error() != QNetworkReply::NoError) {
            updatesLog().error("The changelog didn't download: %s", reply->errorString());
            return finish(std::nullopt);
        }
        // A reply without an HTTP status, as from a file URL, gives none even when it succeeded.
        if (!status.isValid()) return finish(std::nullopt);
        // Takes what the reply still holds since the last readyRead, under the same limit.
        download->body += reply->read(kChangelogLimit + 1 - download->body.size());
        if (download->body.size() > kChangelogLimit) return finish(std::nullopt);
        finish(Changelog::fromUtf8(download->body));
    });
}

}  // namespace quillet
