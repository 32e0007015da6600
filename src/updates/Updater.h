#pragma once

// The program's one update service, made at launch and kept for the run.
// It owns the update engine and the driver of its prompt: it starts the
// engine, opens the prompt in the onboarding window when the driver asks,
// serves the menus' and the settings' "check for updates", follows the
// engine's date of the last check, and fetches the release notes the prompt
// shows from "CHANGELOG.md" beside the update feed.
//
// Without an engine (the factory gives none) there is no update service:
// nothing can be checked, and the menus show their update items disabled.
//
// Main thread only.

#include <QColor>
#include <QDateTime>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kit/FeedbackEvent.h"
#include "kit/onboarding/Hero.h"
#include "platform/updates/UpdateEngine.h"
#include "updates/UpdateDriver.h"

class QNetworkAccessManager;

namespace quillet {

class Appearance;
class OnboardingWindow;
class Scheduler;

class Updater : public QObject {
    Q_OBJECT
    // Invalid before the first check.
    Q_PROPERTY(QDateTime lastChecked READ lastCheckedDate NOTIFY lastCheckedChanged)
    // Empty while none waits.
    Q_PROPERTY(QString waitingVersion READ waitingVersionText NOTIFY waitingVersionChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    using EngineFactory = std::function<std::unique_ptr<updates::UpdateEngine>(updates::UpdateUserDriver& driver)>;
    using ChangelogCompletion = UpdateDriver::ChangelogCompletion;

    // The release notes may take this long without a byte arriving.
    static constexpr std::chrono::milliseconds kChangelogTimeout{15000};
    // Larger release notes are refused.
    static constexpr qint64 kChangelogLimit = qint64(1) << 20;

    struct Services {
        // Hosts the prompt.
        OnboardingWindow& onboarding;
        // The prompt's timers.
        Scheduler& scheduler;
        // Makes the engine around the driver; none, or a null engine: no
        // update service.
        EngineFactory makeEngine = {};
        Appearance* appearance = nullptr;
        // The program's name in the prompt and the settings.
        QString appName = {};  // empty: AppInfo::name()
        // The update feed; the release notes lie beside it. Invalid: none.
        QUrl feedUrl = {};
        // The request for a URL of the update server: where the server's
        // TLS set-up (a development build's own CA file) joins in. A plain
        // request when empty.
        std::function<QNetworkRequest(const QUrl& url)> makeRequest = {};
        std::chrono::milliseconds changelogTimeout = kChangelogTimeout;
        // Opens an offered update's https information page; the
        // workspace's URL opener when empty.
        std::function<void(const QUrl& url)> openUrl = {};
        // The prompt's ready sound and announcement (see UpdatePromptState).
        std::function<void(FeedbackEvent event)> feedback = {};
        std::function<void(const QString& text)> announce = {};
    };

    explicit Updater(Services services, QObject* parent = nullptr);
    ~Updater() override;

    // The prompt's tint and backdrop (the system blue and the plain wave
    // until the program gives its own); every prompt opened afterwards uses
    // them.
    const QColor& tint() const { return tint_; }
    void setTint(const QColor& tint) { tint_ = tint; }
    const HeroBackdrop& backdrop() const { return backdrop_; }
    void setBackdrop(const HeroBackdrop& backdrop) { backdrop_ = backdrop; }

    // Null without an update service.
    updates::UpdateEngine* engine() const { return engine_.get(); }
    bool isAvailable() const { return bool(engine_); }
    UpdateDriver& driver() const { return *driver_; }
    const QString& appName() const { return appName_; }

    // When the engine last looked for updates; none before it did.
    const std::optional<QDateTime>& lastChecked() const { return lastChecked_; }
    QDateTime lastCheckedDate() const { return lastChecked_.value_or(QDateTime()); }
    // The driver's: an update found in the background and not yet shown.
    const std::optional<QString>& waitingVersion() const { return driver_->waitingVersion(); }
    QString waitingVersionText() const { return driver_->waitingVersionText(); }

    // Whether "Check for Updates" is offered: the engine can check now, or
    // an update waits, or the prompt is open (the command then brings it
    // forward), or an installation waits for the program to quit.
    bool canCheckForUpdates() const;
    // With the prompt open, brings it forward and asks the engine nothing;
    // otherwise asks the engine for a check the user started.
    Q_INVOKABLE void checkForUpdates();

    // Where the release notes of the feed lie: "CHANGELOG.md" in the feed's
    // folder, all else of the address kept.
    static QUrl changelogUrl(const QUrl& feedUrl);
    // Downloads the release notes beside the feed (none without a feed):
    // never from a cache, status 200 and UTF-8 text only, at most 1 MiB.
    // A failure to download is logged; every failure gives none. The
    // completion runs on the main thread: at once without a feed, else
    // when the server has answered.
    void fetchChangelog(ChangelogCompletion completion);

signals:
    void lastCheckedChanged();
    void waitingVersionChanged();
    void canCheckForUpdatesChanged();

private:
    void present(UpdateDriver& driver);
    void closeScreen();
    void followLastChecked();
    void updateCanCheck();
    QNetworkAccessManager& network();

    Services services_;
    QString appName_;
    QColor tint_{0x00, 0x7a, 0xff};
    HeroBackdrop backdrop_ = HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave);
    std::unique_ptr<UpdateDriver> driver_;
    std::unique_ptr<updates::UpdateEngine> engine_;
    std::function<void()> closeScreen_;
    std::optional<QDateTime> lastChecked_;
    bool canCheck_ = false;
    QNetworkAccessManager* network_ = nullptr;  // owned by this; made on first use
};

}  // namespace quillet
