// The update service with a scripted engine: when "Check for Updates" is
// offered and what it does, the prompt in the onboarding window, the last
// check's date, the engine's start, and the release notes fetched from a
// loopback server of the test's own. Screenshots of the prompt go to
// /tmp/kit-shots/.

#include "updates/Updater.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QSignalSpy>
#include <QTimeZone>
#include <QWindow>

#include "kit/QuickViewFixture.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/UpdatePromptState.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "platform/app/FakeTime.h"
#include "platform/log/Log.h"
#include "support/TinyHttpServer.h"
#include "updates/UpdateTestSupport.h"

// Drives a real Updater against a scripted engine and a real onboarding window, each test building
// its set through make(). The test then plays the engine's part by calling the driver's show
// methods. It reads the outcome from the prompt's state, the names recorded in `callbacks`, the
// change signals or the captured log. The notes tests take another path: they point the feed at a
// local server and wait in waitFor() for fetchChangelog to complete. A test that calls make()
// again resets `updater` first, because make() replaces the window the old one refers to.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet::test {
namespace {

using namespace std::chrono_literals;
using updates::UpdateError;
using updates::UpdateItem;
using updates::UpdateStage;
using updates::UpdateState;
using Phase = UpdateDriver::Phase;
using K = Phase::Kind;

// Three releases, newest first, with the curly quotes spelled as UTF-8 bytes. With 1.0 as the
// current version and 1.4 on offer, 1.4 and 1.1 are the two that count, and between them they hold
// New, Fixes and Improvements.
const QByteArray kNotes =
    "## 1.4\n### New\n- Quick entry understands \xe2\x80\x9cnext Friday\xe2\x80\x9d\n"
    "### Fixes\n- The panel opens on the right screen\n"
    "## 1.1\n### Improvements\n- Faster start\n"
    "## 1.0\n### New\n- The first release\n";

// Builds a whole HTTP response as raw bytes. With `withLength` false the size isn't announced, so
// the client learns where the body ends only from the connection closing.
QByteArray response(int status, const QByteArray& body, bool withLength = true) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/markdown\r\n";
    if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n" + body;
}

// Holds one updater with its window, its engine and the recorded callbacks. `engine` and `driver`,
// used bare in here, come from the base fixture and are neither the update engine nor the update
// driver.
class UpdaterTest : public QuickViewTest {
public:
    // The override is static, so it outlives the fixture unless the destructor clears it. It
    // stands for the installed version, from which the notes are counted.
    UpdaterTest() { WhatsNewLaunch::setCurrentVersionForTesting(QStringLiteral("1.0")); }
    // The updater goes before the window it refers to. Resetting it here, and not leaving it to
    // member destruction, also keeps `callbacks` alive meanwhile: that member is declared last and
    // would otherwise be destroyed first, while the driver may still hold lambdas pointing into
    // it.
    ~UpdaterTest() override {
        updater.reset();
        onboarding.reset();
        WhatsNewLaunch::setCurrentVersionForTesting(std::nullopt);
    }

    // Builds a fresh window and updater. `adjust` may change the services before they are moved
    // into the updater; `withEngine` false leaves `makeEngine` unset.
    Updater& make(const std::function<void(Updater::Services&)>& adjust = {}, bool withEngine = true) {
        // This destroys any earlier window, so an updater from an earlier make() must already be
        // gone.
        onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, nullptr});
        Updater::Services services{*onboarding, time};
        services.appName = QStringLiteral("Quillet");
        if (withEngine) {
            // The updater owns the engine; `scripted` only borrows it and is valid until `updater`
            // is reset. The date and the start error are copied in before the engine is handed
            // over, because the updater reads both while it is being built. A test must therefore
            // set them before calling make().
            services.makeEngine = [this](updates::UpdateUserDriver& driver) {
                auto made = std::make_unique<ScriptedEngine>(driver);
                scripted = made.get();
                scripted->lastCheck = initialLastCheck;
                scripted->startError = startError;
                return made;
            };
        }
        services.feedback = [](FeedbackEvent) {};
        // Runs last, so a test can override any service set above, the engine's factory included.
        if (adjust) adjust(services);
        updater = std::make_unique<Updater>(std::move(services));
        // Null when no engine was made. The handler can be attached only now, since it reaches the
        // driver through `updater`, which didn't exist while the engine was being created.
        if (scripted) {
            // A user check begins at once, as the engine's does.
            scripted->onCheck = [this] {
                updater->driver().showUserInitiatedUpdateCheck(callbacks.callback(QStringLiteral("cancel check")));
            };
        }
        return *updater;
    }
    // Plays the engine finding an ordinary update that isn't downloaded yet. The driver's answer
    // is recorded as "reply install", "reply skip" or "reply dismiss". With `userInitiated` false
    // it is an offer nobody asked for.
    void offer(const QString& version, bool userInitiated = true) {
        updater->driver().showUpdateFound(UpdateItem{version, QStringLiteral("7"), false, false, {}},
                                          UpdateState{UpdateStage::notDownloaded, userInitiated},
                                          callbacks.choice());
    }
    QQuickWindow* promptWindow() const { return onboarding ? onboarding->window() : nullptr; }
    // Finds the prompt by looking for a child of the window's content whose `model` is an
    // UpdatePromptState. Gives null when no window is open, and also when the window shows
    // something else.
    UpdatePromptState* promptState() const {
        QQuickWindow* window = promptWindow();
        if (!window) return nullptr;
        for (QQuickItem* child : window->contentItem()->childItems()) {
            if (auto* state = qvariant_cast<UpdatePromptState*>(child->property("model"))) return state;
        }
        return nullptr;
    }
    // Moves the window's animations on; it doesn't touch `time`, so a test that needs both
    // advances both.
    void run(int ms) { advanceWindow(driver, promptWindow(), ms); }
    // Runs the event loop until the completion has run, or gives up.
    static std::optional<Changelog> waitFor(std::function<void(Updater::ChangelogCompletion)> start);

    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    std::unique_ptr<OnboardingWindow> onboarding;
    std::unique_ptr<Updater> updater;
    ScriptedEngine* scripted = nullptr;
    // This and `startError` are seeds: make() copies them into the next engine, and changing them
    // later doesn't affect an engine already made.
    std::optional<QDateTime> initialLastCheck;
    std::optional<UpdateError> startError;
    EngineCallbacks callbacks;
};

TEST_F(UpdaterTest, CheckForUpdatesIsOfferedWhileTheEngineCanCheckAnUpdateWaitsThePromptIsOpenOrAnInstallWaits) {
    const struct {
        const char* name;
        bool engineCanCheck;
        // Run after the engine's own answer is set, so that it alone can turn the command back on.
        std::function<void(UpdaterTest&)> reach;
        bool offered;
    } cases[] = {
        {"engine can check", true, {}, true},
        {"engine busy, nothing else", false, {}, false},
        {"engine busy, an update waits", false, [](UpdaterTest& t) { t.offer(QStringLiteral("1.4"), false); }, true},
        {"engine busy, the prompt is open",
         false,
         [](UpdaterTest& t) {
             t.updater->driver().showUpdateNotFound(UpdateError{}, t.callbacks.callback(QStringLiteral("ack")));
         },
         true},
        {"engine busy, an install waits to quit",
         false,
         [](UpdaterTest& t) {
             t.updater->driver().showInstallingUpdate(false, t.callbacks.callback(QStringLiteral("retry")));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Updater& u = make();
        QSignalSpy changes(&u, &Updater::canCheckForUpdatesChanged);
        scripted->setCanCheck(c.engineCanCheck);
        // A new engine can check, so setting true emits the engine's signal without changing the
        // answer, and the updater must stay silent. Setting false changes it once.
        EXPECT_EQ(changes.count(), c.engineCanCheck ? 0 : 1);
        if (c.reach) c.reach(*this);
        EXPECT_TRUE(u.isAvailable());
        EXPECT_EQ(u.canCheckForUpdates(), c.offered);
        EXPECT_EQ(u.property("canCheckForUpdates").toBool(), c.offered);
        // A busy engine gives one change, true to false. If the case then brings the command back,
        // that is a second, so 2 when offered and 1 when not.
        EXPECT_EQ(changes.count(), c.engineCanCheck ? 0 : (c.offered ? 2 : 1));
        updater.reset();
    }
}

// The factory is left unset. Asking for a check must then be harmless and open no window.
TEST_F(UpdaterTest, WithoutAnEngineThereIsNoServiceAndNothingToCheck) {
    Updater& u = make({}, false);
    EXPECT_FALSE(u.isAvailable());
    EXPECT_EQ(u.engine(), nullptr);
    EXPECT_FALSE(u.canCheckForUpdates());
    EXPECT_EQ(u.lastChecked(), std::nullopt);
    u.checkForUpdates();
    EXPECT_EQ(promptWindow(), nullptr);
}

TEST_F(UpdaterTest, ACheckOpensThePromptAndACheckWhileItIsOpenOnlyBringsItForward) {
    test::setTileIcon();
    Updater& u = make();
    u.checkForUpdates();
    EXPECT_EQ(scripted->checks, 1);
    ASSERT_NE(promptWindow(), nullptr);
    EXPECT_TRUE(u.driver().isShowing());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(promptWindow()));
    ASSERT_NE(promptState(), nullptr);
    EXPECT_EQ(promptState()->title(), QStringLiteral("Checking for Updates…"));
    QQuickWindow* prompt = promptWindow();

    // Another window takes the focus; the command brings the prompt back.
    QWindow other;
    other.resize(200, 100);
    other.show();
    other.requestActivate();
    // The other window must really have the focus first; otherwise the later wait for the prompt
    // to be active could succeed without the command doing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    u.checkForUpdates();
    // Still one: the second command raised the window and asked the engine for nothing.
    EXPECT_EQ(scripted->checks, 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(prompt));
    EXPECT_EQ(promptWindow(), prompt);
}

TEST_F(UpdaterTest, ThePromptFollowsTheDriverAndItsWindowsCloseReachesTheDriver) {
    test::setTileIcon();
    Updater& u = make();
    // Set before the prompt exists, so the prompt must pick the tint up when it opens.
    u.setTint(QColor(0xe8, 0x59, 0x4f));
    u.checkForUpdates();
    ASSERT_NE(promptState(), nullptr);
    EXPECT_EQ(promptState()->hero()->property("tint").value<QColor>(), QColor(0xe8, 0x59, 0x4f));
    offer(QStringLiteral("1.4"));
    EXPECT_EQ(promptState()->title(), QStringLiteral("A new version of Quillet is available"));
    EXPECT_EQ(promptState()->pill()->to(), QStringLiteral("1.4"));
    // A newer, important offer replaces it in the open prompt.
    u.driver().showUpdateFound(UpdateItem{QStringLiteral("1.5"), QStringLiteral("8"), true, false, {}},
                               UpdateState{UpdateStage::notDownloaded, true}, callbacks.choice());
    EXPECT_EQ(promptState()->title(), QStringLiteral("An important update to Quillet is available"));
    EXPECT_EQ(promptState()->pill()->to(), QStringLiteral("1.5"));
    // The first flag in the item above is the only one that differs from offer()'s, and it both
    // changes the title and takes Skip away.
    EXPECT_FALSE(promptState()->skipUsable());
    u.driver().install();
    EXPECT_EQ(promptState()->primaryOverlay(), QStringLiteral("spinner"));
    u.driver().showDownloadInitiated(callbacks.callback(QStringLiteral("cancel download")));
    u.driver().showDownloadDidReceiveExpectedContentLength(100);
    u.driver().showDownloadDidReceiveData(50);
    EXPECT_EQ(promptState()->primaryOverlay(), QStringLiteral("bar"));
    // 50 of 100 bytes shows as 0.45, not 0.5: the bar isn't the plain share of bytes received.
    EXPECT_DOUBLE_EQ(promptState()->fraction(), 0.45);
    // Drops the answers recorded so far, so that the next take() shows just what closing the
    // window caused.
    callbacks.take();

    // The window's close button: the driver hears of it and the download stops.
    promptWindow()->close();
    EXPECT_EQ(promptWindow(), nullptr);
    EXPECT_FALSE(u.driver().isShowing());
    EXPECT_EQ(callbacks.take(), QStringList{QStringLiteral("cancel download")});

    // The driver's close closes the window a turn later.
    u.checkForUpdates();
    ASSERT_NE(promptWindow(), nullptr);
    u.driver().dismiss();
    // Still showing, because the close is deferred to the event loop; settle() lets it run.
    EXPECT_TRUE(u.driver().isShowing());
    settle();
    EXPECT_EQ(promptWindow(), nullptr);
    EXPECT_FALSE(u.driver().isShowing());
    EXPECT_EQ(callbacks.take(), QStringList{QStringLiteral("cancel check")});
}

TEST_F(UpdaterTest, AnotherOnboardingWindowClosesThePromptAsTheUserWould) {
    Updater& u = make();
    u.checkForUpdates();
    offer(QStringLiteral("1.4"));
    callbacks.take();
    // The same OnboardingWindow now shows other content. The prompt it displaces counts as closed
    // by the user, so the waiting offer is answered with a dismissal and isn't left open.
    onboarding->show(false, {}, [](const OnboardingWindow::Close&) { return nullptr; });
    EXPECT_FALSE(u.driver().isShowing());
    EXPECT_EQ(callbacks.take(), QStringList{QStringLiteral("reply dismiss")});
    // The driver's close no longer reaches the other window.
    QQuickWindow* other = promptWindow();
    // A late dismiss from the driver must find that the window is no longer its own; otherwise it
    // would close what the user is looking at now.
    u.driver().dismiss();
    settle();
    EXPECT_EQ(promptWindow(), other);
}

TEST_F(UpdaterTest, LastCheckedFollowsTheEnginesDate) {
    const QDateTime earlier(QDate(2026, 3, 3), QTime(8, 0), QTimeZone::utc());
    // Must come before make(), which copies it into the engine.
    initialLastCheck = earlier;
    Updater& u = make();
    EXPECT_EQ(u.lastChecked(), earlier);  // the engine's date from before, at once
    QSignalSpy changes(&u, &Updater::lastCheckedChanged);
    const QDateTime now = time.now();
    scripted->setLastCheck(now);
    EXPECT_EQ(u.lastChecked(), now);
    EXPECT_EQ(u.property("lastChecked").toDateTime(), now);
    // The scripted engine emits its signal on every call, so the count of 1 below shows that the
    // updater compares dates before passing a change on.
    scripted->setLastCheck(now);  // the same date again
    EXPECT_EQ(changes.count(), 1);
    updater.reset();

    initialLastCheck.reset();
    Updater& fresh = make();
    EXPECT_EQ(fresh.lastChecked(), std::nullopt);
    // QML sees a missing date as an invalid QDateTime, where the C++ getter gives nullopt.
    EXPECT_FALSE(fresh.property("lastChecked").toDateTime().isValid());
}

TEST_F(UpdaterTest, TheEnginesStartFailureIsLoggedOnceAndTheServiceStays) {
    // Capturing starts before make(), since the engine is started while the updater is being
    // built.
    log::LogCapture logs;
    startError = UpdateError{QString::fromLatin1(UpdateError::kDomain), UpdateError::missingSignature,
                             QStringLiteral("No public key.")};
    Updater& u = make();
    EXPECT_EQ(scripted->starts, 1);
    const std::vector<log::Record> records = logs.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, QStringLiteral("HalyardUpdates"));
    EXPECT_EQ(records[0].category, QStringLiteral("Updater"));
    EXPECT_EQ(records[0].level, log::Level::Error);
    // The error's own text is redacted in the record; only the fixed wording is readable.
    EXPECT_EQ(records[0].message, QStringLiteral("The update framework didn't start: <private>"));
    EXPECT_TRUE(u.isAvailable());
    // A failed start doesn't block the command: the check is still passed to the engine.
    u.checkForUpdates();
    EXPECT_EQ(scripted->checks, 1);

    logs.clear();
    startError.reset();
    updater.reset();
    make();
    // One, not two: the count belongs to the new engine that make() just created.
    EXPECT_EQ(scripted->starts, 1);
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(UpdaterTest, TheNotesLieBesideTheFeed) {
    // The last path segment is replaced, while scheme, host and port are kept. A trailing slash
    // doesn't protect the directory: "/quillet/" gives "/CHANGELOG.md", where ordinary relative
    // resolution would give "/quillet/CHANGELOG.md".
    const struct {
        const char* feed;
        const char* notes;
    } cases[] = {
        {"https://updates.example.com/quillet/feed.json", "https://updates.example.com/quillet/CHANGELOG.md"},
        {"https://updates.example.com:8443/a/b/stable.json", "https://updates.example.com:8443/a/b/CHANGELOG.md"},
        {"https://updates.example.com/feed.json", "https://updates.example.com/CHANGELOG.md"},
        {"https://updates.example.com/quillet/", "https://updates.example.com/CHANGELOG.md"},
        {"https://updates.example.com", "https://updates.example.com/CHANGELOG.md"},
        {"http://127.0.0.1:8080/dev/feed.json", "http://127.0.0.1:8080/dev/CHANGELOG.md"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Updater::changelogUrl(QUrl(QString::fromLatin1(c.feed))), QUrl(QString::fromLatin1(c.notes)))
            << c.feed;
    }
}

std::optional<Changelog> UpdaterTest::waitFor(std::function<void(Updater::ChangelogCompletion)> start) {
    // A completion that runs inside `start` is fine too, as the wait below then ends at once. An
    // empty result alone can't tell "no notes" from "never completed"; the expectation on the wait
    // does that.
    bool done = false;
    std::optional<Changelog> result;
    start([&](std::optional<Changelog> changelog) {
        EXPECT_FALSE(done) << "completed twice";
        done = true;
        result = std::move(changelog);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << "no completion";
    return result;
}

TEST_F(UpdaterTest, TheNotesComeFromTheServerOnlyWhenItAnswers200WithUtf8WithinTheLimit) {
    TinyHttpServer server;
    QByteArray fullSize = "## 1.4\n### New\n";
    while (fullSize.size() < Updater::kChangelogLimit - 8) fullSize += "- A note\n";
    // Each note is 9 bytes and the loop stops within 8 bytes of the limit, so it can't overshoot.
    // The 0 to 8 bytes left are filled with newlines to land exactly on the limit.
    fullSize += QByteArray(Updater::kChangelogLimit - fullSize.size(), '\n');
    ASSERT_EQ(fullSize.size(), Updater::kChangelogLimit);
    const QByteArray tooLarge = fullSize + "\n";
    // Each refusal isolates one cause. The 500 carries perfectly good notes, so only its status
    // can refuse it; the lone byte e9 is Latin-1 and invalid as UTF-8; and the unannounced
    // oversize body can be caught only by counting what arrives.
    const struct {
        const char* name;
        QByteArray answer;
        bool notes;
    } cases[] = {
        {"200 with UTF-8", response(200, kNotes), true},
        {"200 without a length", response(200, kNotes, false), true},
        {"exactly the limit", response(200, fullSize), true},
        {"404", response(404, "Not found"), false},
        {"500", response(500, kNotes), false},
        {"204", response(204, ""), false},
        {"not UTF-8", response(200, "## 1.4\n### New\n- caf\xe9\n"), false},
        {"past the limit, announced", response(200, tooLarge), false},
        {"past the limit, unannounced", response(200, tooLarge, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        server.respond = [&](const TinyHttpServer::Request&) { return std::optional<QByteArray>(c.answer); };
        make([&](Updater::Services& s) { s.feedUrl = server.url(QStringLiteral("/quillet/feed.json")); });
        // Opened after make(), so only the fetch itself can add records.
        log::LogCapture logs;
        const std::optional<Changelog> notes =
            waitFor([&](Updater::ChangelogCompletion completion) { updater->fetchChangelog(std::move(completion)); });
        EXPECT_EQ(notes.has_value(), c.notes);
        // Only answers carrying kNotes are compared in full; for the body at the limit it is
        // enough that notes came back.
        if (notes && c.answer.contains("Quick entry")) {
            EXPECT_EQ(*notes, Changelog::parse(QString::fromUtf8(kNotes)));
        }
        // An answer that is refused stays out of the log, unlike a download that fails, which
        // leaves an error.
        EXPECT_TRUE(logs.records().empty()) << logs.messages().join(QLatin1Char('\n')).toStdString();
        // Exactly one request, so a refused answer isn't retried.
        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_EQ(server.requests[0].method, "GET");
        EXPECT_EQ(server.requests[0].path, "/quillet/CHANGELOG.md");
        EXPECT_EQ(server.requests[0].headers.value("cache-control"), "no-cache");
        updater.reset();
    }
}

TEST_F(UpdaterTest, ADownloadThatFailsGivesNoNotesAndOneLogRecord) {
    const struct {
        const char* name;
        bool listening;
    } cases[] = {
        {"a server that never answers", true},
        {"nobody listening", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QUrl feed;
        std::unique_ptr<TinyHttpServer> server = std::make_unique<TinyHttpServer>();
        feed = server->url(QStringLiteral("/feed.json"));
        // Starting a server and dropping it yields a well-formed address on which the connection
        // fails. In the other case the server stays up with no `respond` set, so the request has
        // to run into the timeout.
        if (!c.listening) server.reset();  // its port is free again
        make([&](Updater::Services& s) {
            s.feedUrl = feed;
            // Short enough to keep the test quick, and far below the 20 seconds waitFor() allows.
            s.changelogTimeout = 300ms;
        });
        log::LogCapture logs;
        const std::optional<Changelog> notes =
            waitFor([&](Updater::ChangelogCompletion completion) { updater->fetchChangelog(std::move(completion)); });
        EXPECT_FALSE(notes);
        const std::vector<log::Record> records = logs.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].subsystem, QStringLiteral("HalyardUpdates"));
        EXPECT_EQ(records[0].category, QStringLiteral("Updater"));
        EXPECT_EQ(records[0].level, log::Level::Error);
        EXPECT_EQ(records[0].message, QStringLiteral("The changelog didn't download: <private>"));
        updater.reset();
    }
}

// The completion must still run, with nothing in it; a caller waiting for it would otherwise hang.
// A missing feed is no error, so nothing is logged.
TEST_F(UpdaterTest, WithoutAFeedNothingIsAsked) {
    make();
    log::LogCapture logs;
    const std::optional<Changelog> notes =
        waitFor([&](Updater::ChangelogCompletion completion) { updater->fetchChangelog(std::move(completion)); });
    EXPECT_FALSE(notes);
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(UpdaterTest, TheRequestIsMadeThroughTheServerSeam) {
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request&) { return std::optional<QByteArray>(response(200, kNotes)); };
    QList<QUrl> asked;
    make([&](Updater::Services& s) {
        s.feedUrl = server.url(QStringLiteral("/dev/feed.json"));
        // The seam receives the address of the notes, already derived from the feed, and the
        // request it returns is the one sent: the added header has to arrive at the server.
        s.makeRequest = [&](const QUrl& url) {
            asked << url;
            QNetworkRequest request(url);
            request.setRawHeader("X-Seam", "yes");
            return request;
        };
    });
    EXPECT_TRUE(waitFor([&](Updater::ChangelogCompletion completion) { updater->fetchChangelog(std::move(completion)); }));
    EXPECT_EQ(asked, QList<QUrl>{server.url(QStringLiteral("/dev/CHANGELOG.md"))});
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].headers.value("x-seam"), "yes");
}

// The prompt as the user sees it, with notes from the server, offered and
// downloading.
TEST_F(UpdaterTest, AnOfferShowsTheNotesFromBesideTheFeed) {
    test::setTileIcon();
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request&) { return std::optional<QByteArray>(response(200, kNotes)); };
    Updater& u = make([&](Updater::Services& s) { s.feedUrl = server.url(QStringLiteral("/quillet/feed.json")); });
    u.setTint(QColor(0xe8, 0x59, 0x4f));
    u.checkForUpdates();
    offer(QStringLiteral("1.4"));
    // The offer opens the prompt without waiting for the notes, which arrive later from the
    // server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !u.driver().releases().isEmpty(); }, 20000));
    ASSERT_EQ(u.driver().releases().size(), 2);  // after 1.0, up to 1.4
    ASSERT_NE(promptState(), nullptr);
    EXPECT_TRUE(promptState()->showsNotes());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(promptWindow()));
    // Fifteen steps of 100 ms, moving the fake time and the window's animations together so that
    // neither runs ahead of the other while the notes are revealed.
    for (int done = 0; done < 1500; done += 100) {
        time.advance(100ms);
        run(100);
    }
    EXPECT_EQ(promptWindow()->height(), 640);
    EXPECT_EQ(promptState()->revealed(), 3);  // new features, improvements, fixes
    QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
    EXPECT_TRUE(promptWindow()->grabWindow().save(QStringLiteral("/tmp/kit-shots/updater-available.png")));

    u.driver().install();
    u.driver().showDownloadInitiated(callbacks.callback(QStringLiteral("cancel")));
    u.driver().showDownloadDidReceiveExpectedContentLength(1000);
    u.driver().showDownloadDidReceiveData(550);
    // Gives the button's change to the progress bar time to finish before the screenshot.
    for (int done = 0; done < 800; done += 100) {
        time.advance(100ms);
        run(100);
    }
    EXPECT_EQ(promptState()->primaryOverlay(), QStringLiteral("bar"));
    EXPECT_TRUE(promptWindow()->grabWindow().save(QStringLiteral("/tmp/kit-shots/updater-downloading.png")));
}

}  // namespace
}  // namespace quillet::test
