// The update driver against scripted sequences of the engine's requests:
// what the prompt shows after each, when the window opens and closes, and
// what the engine hears back from each action of the prompt.

#include "updates/UpdateDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include "kit/onboarding/WhatsNewLaunch.h"
#include "platform/log/Log.h"
#include "updates/UpdateTestSupport.h"

namespace quillet::test {
namespace {

using updates::UpdateError;
using updates::UpdateItem;
using updates::UpdateStage;
using updates::UpdateState;
using Phase = UpdateDriver::Phase;
using K = Phase::Kind;

// Expected in place of the engine's own description for codes 1002 and 2001. The comparison is
// exact, curly apostrophe included, so a change of wording has to be made here too.
const QString kServerMessage = QStringLiteral("The update server can’t be reached. Check your connection and try again.");
// Expected for codes 3001, 3002 and 4009, whatever description the engine sends with them.
const QString kVerifyMessage = QStringLiteral("The update couldn’t be verified, so nothing was installed.");

// The second field is the same for all offers made here, so the tests tell offers apart by version
// alone.
UpdateItem item(const QString& version, QUrl info = {}, bool critical = false, bool informationOnly = false) {
    return UpdateItem{version, QStringLiteral("7"), critical, informationOnly, std::move(info)};
}

// Leaves `domain` as UpdateError initialises it; a test about foreign errors has to set it
// afterwards. `reason` matters for the "no update" results and stays unset otherwise.
UpdateError error(int code, const QString& description = QStringLiteral("Something went wrong."),
                  std::optional<int> reason = std::nullopt, const QString& suggestion = {}) {
    UpdateError e;
    e.code = code;
    e.description = description;
    e.reason = reason;
    e.recoverySuggestion = suggestion;
    return e;
}

// Runs the zero-delay timer that the harness starts on `close`, so the window really goes only
// here. The extra passes leave room for work queued by an earlier one.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A driver whose owner records what it is asked, with a window that opens
// on `present` and closes a turn after `close`, as the onboarding window's.
struct Harness {
    // Pins the running version to 1.0, which decides which release notes count as new. The
    // operations capture `this`, so a Harness must stay where it was built.
    Harness() {
        WhatsNewLaunch::setCurrentVersionForTesting(QStringLiteral("1.0"));
        UpdateDriver::Operations operations;
        operations.present = [this](UpdateDriver& shown) {
            EXPECT_EQ(&shown, driver.get());
            EXPECT_FALSE(windowOpen) << "a second window";
            ++presents;
            windowOpen = true;
            // Keeps the phase as it was at the moment of opening, so tests can tell that it was
            // set before the window appeared rather than just after.
            presentedPhases.push_back(shown.phase());
        };
        operations.close = [this] {
            ++closes;
            // The driver is the timer's context, so a close still queued when a test destroys the
            // driver never runs.
            QTimer::singleShot(0, driver.get(), [this] {
                // The test may have closed the window itself in the meantime; a second
                // `screenClosed` would not match a real window.
                if (windowOpen) closeWindow();
            });
        };
        operations.loadChangelog = [this](UpdateDriver::ChangelogCompletion completion) {
            // The request is kept and not answered, so a test chooses when the notes arrive, in
            // what order, or whether they arrive at all.
            notesRequests.push_back(std::move(completion));
        };
        operations.bringForward = [this] { ++bringForwards; };
        operations.openUrl = [this](const QUrl& url) { opened << url; };
        driver = std::make_unique<UpdateDriver>(std::move(operations));
    }
    // The override is global to the process and would leak into later tests if it were not
    // cleared.
    ~Harness() { WhatsNewLaunch::setCurrentVersionForTesting(std::nullopt); }

    // The window goes (its close button, or the turn after `close`).
    void closeWindow() {
        // Marked closed before the driver hears of it, so a close that is still queued finds
        // nothing left to do.
        windowOpen = false;
        driver->screenClosed();
    }
    // The name given to the callback is what tests expect from `engine.take()` once the driver
    // calls it. Tests take twice in a row to show that nothing further was called.
    void userCheck() { driver->showUserInitiatedUpdateCheck(engine.callback(QStringLiteral("cancel check"))); }
    void found(const QString& version, bool userInitiated, UpdateStage stage = UpdateStage::notDownloaded,
               std::optional<UpdateItem> offered = std::nullopt) {
        // When `offered` is given it replaces the item built from `version`. The reply passed
        // along shows up as "reply install", "reply skip" or "reply dismiss", depending on the
        // answer.
        driver->showUpdateFound(offered.value_or(item(version)), UpdateState{stage, userInitiated}, engine.choice());
    }
    // A user check that found `version`: the prompt is open on it.
    void offerOpen(const QString& version = QStringLiteral("1.4"), std::optional<UpdateItem> offered = std::nullopt) {
        // Goes through a user check first, so the window is already open when the offer comes. The
        // expectations make a broken starting point visible in tests that are about something
        // later.
        userCheck();
        found(version, true, UpdateStage::notDownloaded, std::move(offered));
        EXPECT_TRUE(windowOpen);
        EXPECT_EQ(driver->phase(), Phase::of(K::available));
    }
    void download(quint64 expected) {
        driver->showDownloadInitiated(engine.callback(QStringLiteral("cancel download")));
        // Zero stands for a length not yet known: no length event is sent, and the bar has no
        // fraction.
        if (expected) driver->showDownloadDidReceiveExpectedContentLength(expected);
    }

    // Declared before the driver and so destroyed after it, as the driver may still hold callbacks
    // made here.
    EngineCallbacks engine;
    std::unique_ptr<UpdateDriver> driver;
    bool windowOpen = false;
    int presents = 0;
    int closes = 0;
    int bringForwards = 0;
    std::vector<Phase> presentedPhases;
    std::vector<UpdateDriver::ChangelogCompletion> notesRequests;
    QList<QUrl> opened;
};

Changelog changelog() {
    // With 1.0 running, an offer of 1.4 should select 1.4 and 1.1: 1.5 lies above the offer, and
    // 1.0 is already installed. Both ends of the range are therefore covered.
    return Changelog::parse(QStringLiteral("## 1.5\n### New\n- Five\n"
                                           "## 1.4\n### New\n- Four\n### Fixes\n- A fix\n"
                                           "## 1.1\n### Improvements\n- One\n"
                                           "## 1.0\n### New\n- The first\n"));
}

// Pins the state that other tests rely on when they expect "unchanged" after an event that shows
// nothing.
TEST(UpdateDriverTest, StartsCheckingWithNothingOfferedAndClosed) {
    Harness h;
    EXPECT_EQ(h.driver->phase(), Phase::of(K::checking));
    EXPECT_EQ(h.driver->version(), QString());
    EXPECT_TRUE(h.driver->releases().isEmpty());
    EXPECT_EQ(h.driver->kind(), (UpdateDriver::Kind{false, false}));
    EXPECT_EQ(h.driver->waitingVersion(), std::nullopt);
    EXPECT_FALSE(h.driver->isShowing());
    EXPECT_FALSE(h.driver->hasRetryTermination());
}

TEST(UpdateDriverTest, ThePermissionRequestIsAnsweredAtOnceWithAutomaticChecksAndNoProfile) {
    Harness h;
    std::optional<updates::UpdatePermission> answer;
    h.driver->showUpdatePermissionRequest([&](updates::UpdatePermission permission) { answer = permission; });
    // The answer has to come during the call itself, as no events are processed in between. ASSERT
    // stops the test before an empty optional is read.
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->automaticChecks);
    EXPECT_FALSE(answer->sendSystemProfile);
    EXPECT_EQ(h.presents, 0);
}

// The engine hears the cancel immediately, whereas the window goes a turn later. That later close
// reaches `screenClosed`, which must not call the same callback again.
TEST(UpdateDriverTest, AUserCheckOpensThePromptCheckingAndCancelStopsIt) {
    Harness h;
    h.userCheck();
    EXPECT_TRUE(h.driver->isShowing());
    EXPECT_EQ(h.presents, 1);
    ASSERT_EQ(h.presentedPhases.size(), 1u);
    EXPECT_EQ(h.presentedPhases[0], Phase::of(K::checking));  // set before the window opens
    h.driver->cancel();
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("cancel check")});
    EXPECT_EQ(h.closes, 1);
    settle();
    EXPECT_FALSE(h.driver->isShowing());
    EXPECT_TRUE(h.engine.take().isEmpty());  // called once only
}

TEST(UpdateDriverTest, ABackgroundFindWithThePromptClosedWaitsUntilFocusErrorOrDismissal) {
    // The endings share one setup: a background find that opens nothing and leaves the reply
    // pending. They differ in what the engine then hears and in whether the window opens.
    const struct {
        const char* ending;
        std::function<void(Harness&)> run;
        QStringList engineHears;
        bool opens;
    } endings[] = {
        {"focus", [](Harness& h) { h.driver->showUpdateInFocus(); }, {}, true},
        {"error",
         [](Harness& h) {
             h.driver->showUpdaterError(error(UpdateError::downloadFailed), h.engine.callback(QStringLiteral("ack")));
         },
         {QStringLiteral("ack")},
         false},
        {"dismissal", [](Harness& h) { h.driver->dismissUpdateInstallation(); }, {}, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.ending);
        // A fresh harness per row keeps a pending reply or an open window from affecting the next
        // one.
        Harness h;
        QSignalSpy waiting(h.driver.get(), &UpdateDriver::waitingVersionChanged);
        // Marked critical and given a page address, so that the checks below can tell copied
        // values from defaults.
        h.found(QStringLiteral("1.4"), false, UpdateStage::notDownloaded,
                item(QStringLiteral("1.4"), QUrl(QStringLiteral("https://example.com/1.4")), true, false));
        EXPECT_EQ(h.presents, 0);
        EXPECT_FALSE(h.driver->isShowing());
        EXPECT_EQ(h.driver->waitingVersion(), QStringLiteral("1.4"));
        EXPECT_EQ(waiting.count(), 1);
        EXPECT_EQ(h.driver->phase(), Phase::of(K::checking));  // unchanged
        // What the prompt needs later is there already, and the notes are on their way.
        EXPECT_EQ(h.driver->version(), QStringLiteral("1.4"));
        EXPECT_EQ(h.driver->kind(), (UpdateDriver::Kind{true, false}));
        EXPECT_EQ(h.driver->infoUrl(), QUrl(QStringLiteral("https://example.com/1.4")));
        EXPECT_TRUE(h.driver->releases().isEmpty());
        EXPECT_EQ(h.notesRequests.size(), 1u);
        EXPECT_TRUE(h.engine.take().isEmpty());  // the reply waits

        ending.run(h);
        EXPECT_EQ(h.engine.take(), ending.engineHears);
        EXPECT_EQ(h.driver->waitingVersion(), std::nullopt);
        // One signal came when the version was set and the second when it was cleared, so the
        // ending must clear it exactly once.
        EXPECT_EQ(waiting.count(), 2);
        EXPECT_EQ(h.driver->isShowing(), ending.opens);
        if (ending.opens) {
            EXPECT_EQ(h.driver->phase(), Phase::of(K::available));
            h.driver->later();  // the reply was still pending
            EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("reply dismiss")});
        } else {
            // The reply was dropped: nothing answers it any more.
            h.driver->install();
            // With no waiting version left, asking for focus has nothing to show; neither this
            // call nor `install()` may revive the dropped reply.
            h.driver->showUpdateInFocus();
            EXPECT_TRUE(h.engine.take().isEmpty());
            EXPECT_EQ(h.presents, 0);
        }
    }
}

// An open window makes a background find behave like a user's. The stage picks the phase: an
// update already being installed is offered as ready, while a merely downloaded one still shows as
// available.
TEST(UpdateDriverTest, AFindWhileThePromptIsOpenShowsItAtOnce) {
    const struct {
        const char* name;
        bool userInitiated;
        UpdateStage stage;
        K shown;
    } cases[] = {
        {"user check", true, UpdateStage::notDownloaded, K::available},
        {"background check, prompt open", false, UpdateStage::notDownloaded, K::available},
        {"downloaded", true, UpdateStage::downloaded, K::available},
        {"installing stage", true, UpdateStage::installing, K::ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.userCheck();
        h.found(QStringLiteral("1.4"), c.userInitiated, c.stage);
        EXPECT_EQ(h.driver->phase(), Phase::of(c.shown));
        EXPECT_EQ(h.presents, 1);  // the open window, no second one
        EXPECT_EQ(h.driver->waitingVersion(), std::nullopt);
        // The find drops the check's cancel uncalled: cancel now only closes.
        h.driver->cancel();
        // Had the check's cancel been kept, "cancel check" would show up here. The offer's own
        // reply is still unanswered until the window closes in `settle()`.
        EXPECT_TRUE(h.engine.take().isEmpty());
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("reply dismiss")});  // the window's close
    }
    // A user check that finds an update while the prompt is closed opens it.
    Harness h;
    // `userInitiated` makes the difference here: the same find from a background check would only
    // set the waiting version.
    h.found(QStringLiteral("1.4"), true, UpdateStage::installing);
    EXPECT_TRUE(h.windowOpen);
    ASSERT_EQ(h.presentedPhases.size(), 1u);
    EXPECT_EQ(h.presentedPhases[0], Phase::of(K::ready));
}

// `install` and `restart` keep the window and move to a download without a fraction, before the
// engine reports anything. The other actions close the window and leave the phase alone, so the
// text does not change while it goes.
TEST(UpdateDriverTest, EachActionOnAnOfferAnswersTheEngineAndClosesOrKeepsTheWindow) {
    const struct {
        const char* action;
        std::function<void(Harness&)> run;
        QString answer;
        bool closes;
        Phase after;
    } cases[] = {
        {"install", [](Harness& h) { h.driver->install(); }, QStringLiteral("reply install"), false,
         Phase::downloading(std::nullopt)},
        {"restart with a reply", [](Harness& h) { h.driver->restart(); }, QStringLiteral("reply install"), false,
         Phase::downloading(std::nullopt)},
        {"skip", [](Harness& h) { h.driver->skip(); }, QStringLiteral("reply skip"), true, Phase::of(K::available)},
        {"later", [](Harness& h) { h.driver->later(); }, QStringLiteral("reply dismiss"), true,
         Phase::of(K::available)},
        {"learn more", [](Harness& h) { h.driver->learnMore(); }, QStringLiteral("reply dismiss"), true,
         Phase::of(K::available)},
        {"close button", [](Harness& h) { h.closeWindow(); }, QStringLiteral("reply dismiss"), true,
         Phase::of(K::available)},
        {"dismiss", [](Harness& h) { h.driver->dismiss(); }, QStringLiteral("reply dismiss"), true,
         Phase::of(K::available)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Harness h;
        h.offerOpen();
        h.engine.take();
        c.run(h);
        // Needed before the checks, because the actions that close the window do so through a
        // queued timer.
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{c.answer});
        EXPECT_EQ(h.driver->isShowing(), !c.closes);
        EXPECT_EQ(h.driver->phase(), c.after);
        // Answered once: a second press or the window's close asks nothing more.
        c.run(h);
        // For `install` and `restart` the window is still open, and closing it now must not send
        // "dismiss" after the "install" already given.
        if (h.windowOpen) h.closeWindow();
        settle();
        EXPECT_TRUE(h.engine.take().isEmpty());
    }
}

// The fraction is 0.9 × received / length, capped at 0.9, and then 0.9 + 0.1 × extraction
// progress. The first 100 bytes count although the length came later: 100 + 400 of 1000 gives
// 0.45. At 1500 of 1000 the bar stays at 0.9, and extraction at 0.5 gives 0.95.
TEST(UpdateDriverTest, TheBarFillsNinetyPercentFromTheDownloadAndTheRestFromTheExtraction) {
    Harness h;
    h.offerOpen();
    h.driver->install();
    const struct {
        const char* moment;
        std::function<void(Harness&)> run;
        std::optional<double> fraction;
    } steps[] = {
        {"download started", [](Harness& h) { h.download(0); }, std::nullopt},
        {"data before the length", [](Harness& h) { h.driver->showDownloadDidReceiveData(100); }, std::nullopt},
        {"length known", [](Harness& h) { h.driver->showDownloadDidReceiveExpectedContentLength(1000); },
         std::nullopt},
        {"half", [](Harness& h) { h.driver->showDownloadDidReceiveData(400); }, 0.45},
        {"all", [](Harness& h) { h.driver->showDownloadDidReceiveData(500); }, 0.9},
        {"150 %", [](Harness& h) { h.driver->showDownloadDidReceiveData(500); }, 0.9},
        {"extraction started", [](Harness& h) { h.driver->showDownloadDidStartExtractingUpdate(); }, 0.9},
        {"extraction half", [](Harness& h) { h.driver->showExtractionReceivedProgress(0.5); }, 0.95},
        {"extraction done", [](Harness& h) { h.driver->showExtractionReceivedProgress(1.0); }, 1.0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.moment);
        step.run(h);
        ASSERT_EQ(h.driver->phase().kind, K::downloading);
        // Compared as present or absent first, so the dereference below is reached only when both
        // hold a value.
        ASSERT_EQ(h.driver->phase().fraction.has_value(), step.fraction.has_value());
        if (step.fraction) {
            EXPECT_DOUBLE_EQ(*h.driver->phase().fraction, *step.fraction);
        }
    }
    // A new download starts counting from nothing.
    h.download(0);
    h.driver->showDownloadDidReceiveData(5000);
    // A length of 1000 left over from the first download would give a fraction here; none shows,
    // so it was forgotten.
    EXPECT_EQ(h.driver->phase(), Phase::downloading(std::nullopt));
    h.driver->showDownloadDidReceiveExpectedContentLength(10000);
    h.driver->showDownloadDidReceiveData(5000);
    // The 5000 bytes before the length count as well: 10000 of 10000 is 0.9, where the later 5000
    // alone would give 0.45.
    EXPECT_EQ(h.driver->phase(), Phase::downloading(0.9));
}

// Counts signals across repeated events, since a view bound to these values would otherwise redraw
// for nothing. The harness leaves the notes requests unanswered, so `releases` has no reason to
// change.
TEST(UpdateDriverTest, TheObservedValuesNotifyOnlyWhenTheyChange) {
    Harness h;
    QSignalSpy phase(h.driver.get(), &UpdateDriver::phaseChanged);
    QSignalSpy version(h.driver.get(), &UpdateDriver::versionChanged);
    QSignalSpy kind(h.driver.get(), &UpdateDriver::kindChanged);
    QSignalSpy releases(h.driver.get(), &UpdateDriver::releasesChanged);
    QSignalSpy showing(h.driver.get(), &UpdateDriver::isShowingChanged);
    h.userCheck();  // checking already
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(showing.count(), 1);
    h.found(QStringLiteral("1.4"), true);
    h.found(QStringLiteral("1.4"), true);  // the same offer again
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(kind.count(), 0);
    EXPECT_EQ(releases.count(), 0);  // empty, and empty again
    h.download(1000);
    h.driver->showDownloadDidReceiveData(2000);
    h.driver->showDownloadDidReceiveData(2000);  // still 0.9
    // One change to available, one to downloading without a fraction when the download starts, and
    // one to 0.9. Neither the length on its own nor the second 2000 bytes alters the phase.
    EXPECT_EQ(phase.count(), 3);
    EXPECT_EQ(showing.count(), 1);
}

// Extraction offers the engine no cancel callback, so the driver has to remember the user's wish
// and act on it when the engine next asks to install.
TEST(UpdateDriverTest, CancelDuringExtractionClosesAndRefusesTheNextReadyToInstallOnly) {
    Harness h;
    h.offerOpen();
    h.driver->install();
    h.download(1000);
    h.driver->showDownloadDidReceiveData(1000);
    h.driver->showDownloadDidStartExtractingUpdate();
    h.engine.take();
    h.driver->cancel();  // nothing can be cancelled now
    EXPECT_EQ(h.closes, 1);
    settle();
    EXPECT_FALSE(h.driver->isShowing());
    EXPECT_TRUE(h.engine.take().isEmpty());  // the download's cancel was dropped at the extraction

    h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
    // Answered without any action by the user, and "skip" rather than the "dismiss" that a closed
    // prompt otherwise gives.
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ready skip")});
    EXPECT_EQ(h.presents, 1);

    // A later update is not affected.
    h.offerOpen(QStringLiteral("1.5"));
    h.driver->install();
    h.engine.take();
    h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
    // This time the reply is held until the user decides, which `restart()` does below.
    EXPECT_TRUE(h.engine.take().isEmpty());
    EXPECT_EQ(h.driver->phase(), Phase::of(K::ready));
    h.driver->restart();
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ready install")});
    EXPECT_TRUE(h.driver->isShowing());
}

// While bytes are still arriving the engine can be told to stop, so both ways out call the
// download's cancel, once.
TEST(UpdateDriverTest, CancelDuringTheDownloadStopsItAndClosingStopsItToo) {
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton);
        Harness h;
        h.offerOpen();
        h.driver->install();
        h.download(1000);
        h.engine.take();
        if (byCloseButton) h.closeWindow();
        else h.driver->cancel();
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("cancel download")});
        EXPECT_FALSE(h.driver->isShowing());
        // Not taken for a cancel during the extraction.
        h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
        // "dismiss" is the usual answer for a closed prompt. "skip" here would mean that the
        // driver had recorded a cancel to apply later, as it does during extraction.
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ready dismiss")});
    }
}

// No check or offer comes first, so there is no window in which to ask the user. The engine gets
// its answer within the call, and the phase stays as it began.
TEST(UpdateDriverTest, ReadyToInstallWhileThePromptIsClosedIsAnsweredDismissAtOnce) {
    Harness h;
    h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ready dismiss")});
    EXPECT_EQ(h.presents, 0);
    EXPECT_EQ(h.driver->phase(), Phase::of(K::checking));
}

// Reaches the ready phase by the full route of download and extraction, so callbacks left over
// from earlier steps would show up beside the expected answer.
TEST(UpdateDriverTest, ReadyToInstallOffersRestartLaterAndSkip) {
    const struct {
        const char* action;
        std::function<void(Harness&)> run;
        QString answer;
        bool closes;
    } cases[] = {
        {"restart", [](Harness& h) { h.driver->restart(); }, QStringLiteral("ready install"), false},
        {"install", [](Harness& h) { h.driver->install(); }, QStringLiteral("ready install"), false},
        {"later", [](Harness& h) { h.driver->later(); }, QStringLiteral("ready dismiss"), true},
        {"skip", [](Harness& h) { h.driver->skip(); }, QStringLiteral("ready skip"), true},
        {"close button", [](Harness& h) { h.closeWindow(); }, QStringLiteral("ready dismiss"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Harness h;
        h.offerOpen();
        h.driver->install();
        h.download(10);
        h.driver->showDownloadDidReceiveData(10);
        h.driver->showDownloadDidStartExtractingUpdate();
        h.driver->showExtractionReceivedProgress(1);
        h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
        EXPECT_EQ(h.driver->phase(), Phase::of(K::ready));
        // Throws away "reply install" from the offer, leaving only what the action under test
        // causes.
        h.engine.take();
        c.run(h);
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{c.answer});
        EXPECT_EQ(h.driver->isShowing(), !c.closes);
        EXPECT_EQ(h.driver->phase(), Phase::of(K::ready));  // "ready" is no offer to download
    }
}

TEST(UpdateDriverTest, InstallingWithoutQuittingClosesKeepsTheRetryAndFocusBringsItBackAsReady) {
    Harness h;
    h.offerOpen();
    h.driver->install();
    h.driver->showReadyToInstallAndRelaunch(h.engine.choice(QStringLiteral("ready")));
    h.driver->restart();
    h.engine.take();
    QSignalSpy retry(h.driver.get(), &UpdateDriver::retryTerminationChanged);
    // The false argument says that the application has not quit yet. The driver then closes its
    // window and keeps the callback, so the user can ask for the quit again later.
    h.driver->showInstallingUpdate(false, h.engine.callback(QStringLiteral("retry")));
    EXPECT_TRUE(h.driver->hasRetryTermination());
    EXPECT_EQ(retry.count(), 1);
    settle();
    EXPECT_FALSE(h.driver->isShowing());

    h.driver->showUpdateInFocus();
    EXPECT_TRUE(h.driver->isShowing());
    EXPECT_EQ(h.presents, 2);
    // The phase must already be ready when the window opens again, as that is where the restart
    // button belongs.
    EXPECT_EQ(h.presentedPhases.back(), Phase::of(K::ready));
    h.driver->restart();
    h.driver->restart();
    // Unlike a reply, the retry is not used up by a call, since a quit can be refused more than
    // once.
    EXPECT_EQ(h.engine.take(), (QStringList{QStringLiteral("retry"), QStringLiteral("retry")}));
    EXPECT_TRUE(h.driver->isShowing());  // restart keeps the window

    // Focus while the prompt is open brings it forward, nothing else.
    h.driver->showUpdateInFocus();
    EXPECT_EQ(h.bringForwards, 1);
    EXPECT_EQ(h.presents, 2);

    // The dismissal drops the retry.
    h.driver->dismissUpdateInstallation();
    EXPECT_FALSE(h.driver->hasRetryTermination());
    // Two signals in all, one when the retry was stored and one when it was dropped. Calling it in
    // between does not notify.
    EXPECT_EQ(retry.count(), 2);
    settle();
    h.driver->restart();
    h.driver->showUpdateInFocus();
    // With the retry gone, `restart()` has nothing to call and focus has nothing to show, so the
    // window stays closed.
    EXPECT_TRUE(h.engine.take().isEmpty());
    EXPECT_EQ(h.presents, 2);
}

// The opposite case, with true for an application that has quit: there is nothing to retry, so the
// callback is not kept and the window stays open on the progress.
TEST(UpdateDriverTest, InstallingAfterQuittingShowsInstalling) {
    Harness h;
    h.offerOpen();
    h.driver->showInstallingUpdate(true, h.engine.callback(QStringLiteral("retry")));
    EXPECT_EQ(h.driver->phase(), Phase::of(K::installing));
    EXPECT_FALSE(h.driver->hasRetryTermination());
    EXPECT_TRUE(h.driver->isShowing());
    // Installed and relaunched: acknowledged at once, nothing shown.
    h.driver->showUpdateInstalledAndRelaunched(true, h.engine.callback(QStringLiteral("ack")));
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ack")});
    EXPECT_EQ(h.presents, 1);
}

// An engine that ends its session after "no update" must not take the message away before the user
// has read it. Other results close, an error included.
TEST(UpdateDriverTest, ADismissalClosesThePromptUnlessItSaysUpToDate) {
    const struct {
        const char* phase;
        std::function<void(Harness&)> reach;
        bool staysOpen;
    } cases[] = {
        {"up to date",
         [](Harness& h) {
             h.userCheck();
             h.driver->showUpdateNotFound(error(UpdateError::noUpdate, QStringLiteral("No update."), 1),
                                          h.engine.callback(QStringLiteral("ack")));
         },
         true},
        {"available", [](Harness& h) { h.offerOpen(); }, false},
        {"downloading",
         [](Harness& h) {
             h.offerOpen();
             h.driver->install();
         },
         false},
        {"failed",
         [](Harness& h) {
             h.userCheck();
             h.driver->showUpdaterError(error(UpdateError::feedUnreachable), h.engine.callback(QStringLiteral("ack")));
         },
         false},
        {"checking", [](Harness& h) { h.userCheck(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        Harness h;
        c.reach(h);
        // Clears what reaching the phase produced, such as "reply install", so the last check sees
        // only calls made after the dismissal.
        h.engine.take();
        const Phase before = h.driver->phase();
        h.driver->dismissUpdateInstallation();
        settle();
        EXPECT_EQ(h.driver->isShowing(), c.staysOpen);
        // The phase is left as it was even when the window closes, so its content does not jump
        // while it disappears.
        EXPECT_EQ(h.driver->phase(), before);
        // Everything pending was dropped uncalled, the shown result's acknowledgement too.
        if (h.windowOpen) h.closeWindow();
        EXPECT_TRUE(h.engine.take().isEmpty());
    }
}

// A fixed sentence needs both the engine's domain and a listed code. Code 2001 gives the server
// message under the engine's domain but keeps its own words under Qt's network domain, and 4001 is
// not treated like 4009.
TEST(UpdateDriverTest, ErrorsOfTheEngineReadAsTheirSentence) {
    const struct {
        const char* domain;
        int code;
        QString message;
    } cases[] = {
        {UpdateError::kDomain, 1002, kServerMessage},
        {UpdateError::kDomain, 2001, kServerMessage},
        {UpdateError::kDomain, 3001, kVerifyMessage},
        {UpdateError::kDomain, 3002, kVerifyMessage},
        {UpdateError::kDomain, 4009, kVerifyMessage},
        {UpdateError::kDomain, 1001, QStringLiteral("Its own words.")},
        {UpdateError::kDomain, 4001, QStringLiteral("Its own words.")},
        {"org.qtproject.QNetworkReply", 2001, QStringLiteral("Its own words.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UpdateError e = error(c.code, QStringLiteral("Its own words."));
        e.domain = QString::fromLatin1(c.domain);
        EXPECT_EQ(UpdateDriver::updateErrorMessage(e), c.message);

        // The open prompt shows it, and the close acknowledges it.
        Harness h;
        h.offerOpen();
        h.engine.take();
        h.driver->showUpdaterError(e, h.engine.callback(QStringLiteral("ack")));
        EXPECT_EQ(h.driver->phase(), Phase::failed(c.message));
        // The acknowledgement waits until the user closes the message, so the engine does not move
        // on while it is being read.
        EXPECT_TRUE(h.engine.take().isEmpty());
        h.driver->install();  // the offer's reply was dropped
        EXPECT_TRUE(h.engine.take().isEmpty());
        h.driver->dismiss();
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ack")});
    }
}

// With no window open there is nobody to read the message, so the log is the only trace of it and
// the engine must not be kept waiting.
TEST(UpdateDriverTest, AnErrorOfACheckNobodyWatchesIsAcknowledgedAtOnceAndLogged) {
    Harness h;
    // Created before the error is sent, so that its record is caught.
    log::LogCapture logs;
    h.driver->showUpdaterError(error(UpdateError::feedUnreachable, QStringLiteral("The feed was unreachable.")),
                               h.engine.callback(QStringLiteral("ack")));
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ack")});
    EXPECT_EQ(h.presents, 0);
    EXPECT_EQ(h.driver->phase(), Phase::of(K::checking));
    const std::vector<log::Record> records = logs.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, QStringLiteral("HalyardUpdates"));
    EXPECT_EQ(records[0].category, QStringLiteral("Updater"));
    EXPECT_EQ(records[0].level, log::Level::Error);
    // The record must contain the numeric code, 1002 for `feedUnreachable`, and not just the
    // description.
    EXPECT_TRUE(records[0].message.contains(QStringLiteral("1002"))) << records[0].message.toStdString();
    // An error the open prompt shows is not logged.
    h.userCheck();
    h.driver->showUpdaterError(error(UpdateError::feedUnreachable), h.engine.callback(QStringLiteral("ack")));
    // The count is still that of the first error, as the capture has been running all along.
    EXPECT_EQ(logs.records().size(), 1u);
}

// Reasons 3, 4 and 5 are shown as failures, using the suggestion when there is one and the
// description otherwise. The rest, a missing reason included, read as up to date, and the
// suggestion given with reasons 2 and 6 is ignored.
TEST(UpdateDriverTest, NoUpdateShowsUpToDateOrWhyNot) {
    const struct {
        const char* name;
        std::optional<int> reason;
        QString suggestion;
        Phase shown;
    } cases[] = {
        {"up to date", 1, {}, Phase::of(K::upToDate)},
        {"no reason", std::nullopt, {}, Phase::of(K::upToDate)},
        {"reason 2", 2, QStringLiteral("Try later."), Phase::of(K::upToDate)},
        {"reason 3 without suggestion", 3, {}, Phase::failed(QStringLiteral("The description."))},
        {"reason 4 with suggestion", 4, QStringLiteral("Download it from the website."),
         Phase::failed(QStringLiteral("Download it from the website."))},
        {"reason 5", 5, QStringLiteral("Later."), Phase::failed(QStringLiteral("Later."))},
        {"reason 6", 6, QStringLiteral("Later."), Phase::of(K::upToDate)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // A background check's result opens the prompt too.
        h.driver->showUpdateNotFound(error(UpdateError::noUpdate, QStringLiteral("The description."), c.reason,
                                           c.suggestion),
                                     h.engine.callback(QStringLiteral("ack")));
        EXPECT_EQ(h.driver->phase(), c.shown);
        EXPECT_TRUE(h.driver->isShowing());
        ASSERT_EQ(h.presentedPhases.size(), 1u);
        // The window must open on the final result, not on "checking" followed by a change.
        EXPECT_EQ(h.presentedPhases[0], c.shown);
        EXPECT_TRUE(h.engine.take().isEmpty());
        h.driver->dismiss();
        settle();
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ack")});
    }
    // The check's cancel is dropped by the result.
    Harness h;
    h.userCheck();
    h.driver->showUpdateNotFound(error(UpdateError::noUpdate, QStringLiteral("None."), 1),
                                 h.engine.callback(QStringLiteral("ack")));
    h.closeWindow();
    // "cancel check" beside the acknowledgement would mean that the finished check's cancel had
    // been kept.
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("ack")});
}

// Offers do not wait for their notes, so an answer can arrive after the offer it belongs to has
// been replaced. The driver has to match answers to offers and cannot simply take the latest one
// to arrive.
TEST(UpdateDriverTest, ReleaseNotesFillInLaterAndALateAnswerForAnOlderOfferIsIgnored) {
    Harness h;
    h.offerOpen(QStringLiteral("1.4"));
    ASSERT_EQ(h.notesRequests.size(), 1u);
    EXPECT_TRUE(h.driver->releases().isEmpty());
    // The notes after the running version up to the offered one.
    h.notesRequests[0](changelog());
    ASSERT_EQ(h.driver->releases().size(), 2);
    EXPECT_EQ(h.driver->releases()[0].version, QStringLiteral("1.4"));
    EXPECT_EQ(h.driver->releases()[1].version, QStringLiteral("1.1"));

    // A newer offer empties the notes; the older offer's late answer changes nothing.
    h.found(QStringLiteral("1.5"), true);
    // The new offer made its own request, so index 0 still answers for 1.4 and index 1 for 1.5.
    ASSERT_EQ(h.notesRequests.size(), 2u);
    EXPECT_TRUE(h.driver->releases().isEmpty());
    // The same changelog was accepted for 1.4 above, so an empty list now shows that the request's
    // age was the reason, not its content.
    h.notesRequests[0](changelog());
    EXPECT_TRUE(h.driver->releases().isEmpty());
    h.notesRequests[1](std::nullopt);  // no notes: still offered, without notes
    EXPECT_TRUE(h.driver->releases().isEmpty());
    EXPECT_EQ(h.driver->phase(), Phase::of(K::available));

    // An answer that arrives after the driver is gone does nothing.
    h.found(QStringLiteral("1.6"), true);
    UpdateDriver::ChangelogCompletion late = h.notesRequests.back();
    // Destroyed while a request is still open. There is no value left to check; the test passes if
    // the late call does not touch the deleted driver.
    h.driver.reset();
    late(changelog());
}

// The page address comes with the offer, so other schemes must not reach the system's opener. QUrl
// lowercases the scheme as it parses, which makes the upper-case address an https page too.
TEST(UpdateDriverTest, LearnMoreOpensOnlyAnHttpsPageAndAlwaysAnswersDismiss) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"", false},
        {"http://example.com/release", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/release", true},
        {"HTTPS://Example.com/Release", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Harness h;
        const QUrl url(QString::fromLatin1(c.url));
        h.offerOpen(QStringLiteral("1.4"), item(QStringLiteral("1.4"), url, false, true));
        EXPECT_EQ(h.driver->kind(), (UpdateDriver::Kind{false, true}));
        h.engine.take();
        h.driver->learnMore();
        settle();
        EXPECT_EQ(h.opened, c.opens ? QList<QUrl>{url} : QList<QUrl>{});
        // The reply does not depend on the address: a refused one still ends the offer and closes
        // the window, so the button never appears dead.
        EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("reply dismiss")});
        EXPECT_FALSE(h.driver->isShowing());
    }
}

// Two offers arrive without an answer in between. Only "second dismiss" may be heard; "first
// dismiss" would answer an offer that is no longer on screen.
TEST(UpdateDriverTest, ANewCallbackReplacesAPendingOneWhichIsDroppedUncalled) {
    Harness h;
    h.userCheck();
    h.driver->showUpdateFound(item(QStringLiteral("1.4")), UpdateState{UpdateStage::notDownloaded, true},
                              h.engine.choice(QStringLiteral("first")));
    h.driver->showUpdateFound(item(QStringLiteral("1.5")), UpdateState{UpdateStage::notDownloaded, true},
                              h.engine.choice(QStringLiteral("second")));
    h.driver->later();
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("second dismiss")});
}

TEST(UpdateDriverTest, TheActionsHoldTheDriverWeakly) {
    Harness h;
    h.offerOpen();
    UpdateDriver::Actions actions = h.driver->actions();
    // Shows first that the copied actions work while the driver lives, so their silence after the
    // reset means something.
    actions.later();
    EXPECT_EQ(h.engine.take(), QStringList{QStringLiteral("reply dismiss")});
    // Views can outlast the driver, so all seven actions are called once it is gone; none may
    // crash or reach the engine.
    h.driver.reset();
    for (const auto& action : {actions.install, actions.skip, actions.later, actions.restart, actions.cancel,
                               actions.dismiss, actions.learnMore}) {
        action();
    }
    EXPECT_TRUE(h.engine.take().isEmpty());
}

// Calls each entry point with no offer, reply or retry in place. Notes sent by the engine itself
// are ignored, since the driver gets its notes through `loadChangelog`.
TEST(UpdateDriverTest, RestartWithNothingPendingAndReleaseNotesRequestsDoNothing) {
    Harness h;
    h.driver->restart();
    h.driver->showUpdateReleaseNotes(QByteArrayLiteral("## 1.4"));
    h.driver->showUpdateReleaseNotesFailedToDownload(error(UpdateError::downloadFailed));
    h.driver->showUpdateInFocus();  // nothing waits
    EXPECT_EQ(h.presents, 0);
    EXPECT_EQ(h.closes, 0);
    EXPECT_TRUE(h.driver->releases().isEmpty());
    EXPECT_EQ(h.driver->phase(), Phase::of(K::checking));
}

}  // namespace
}  // namespace quillet::test
