// The update prompt's tables by phase and kind: its title, the line under
// it, its buttons and what they call, its height; the staged opening and
// the notes reveal; and the ready sound and announcement.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>
#include <limits>

#include "kit/onboarding/UpdatePromptState.h"
#include "platform/app/FakeTime.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
using Phase = UpdatePromptState::Phase;
using K = Phase::Kind;

// Exercises UpdatePromptState with no window at all. The fixture's make() builds a state whose
// actions, sounds and announcements only append to the fixture's lists, so a test presses a button
// or changes the phase and then compares a list. Time is a FakeTime that moves only when a test
// advances it, which lets the staged opening be checked to the millisecond. This helper supplies
// one release with two notes, the input that makes the prompt tall.
QList<Changelog::Release> someNotes() {
    return {{QStringLiteral("1.1"),
             {{Changelog::Kind::new_, QStringLiteral("A thing")}, {Changelog::Kind::fixed, QStringLiteral("A fix")}}}};
}

class UpdatePromptStateTest : public testing::Test {
protected:
    // Builds a state in the given phase with the versions fixed at 1.0 and 1.1. The callbacks
    // write to this fixture and the clock is shared, so several states made in one test add to the
    // same lists, and a test that needs a fresh start clears them itself. Without releases the
    // prompt has no notes to show.
    std::unique_ptr<UpdatePromptState> make(Phase phase, UpdatePromptState::Kind kind = {},
                                            QList<Changelog::Release> releases = {}) {
        UpdatePromptState::Actions actions;
        // Gives a callback that notes its own name. The name is captured as a pointer, which is
        // enough because each one passed in is a string literal.
        const auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        actions.install = record("install");
        actions.skip = record("skip");
        actions.later = record("later");
        actions.restart = record("restart");
        actions.cancel = record("cancel");
        actions.dismiss = record("dismiss");
        actions.learnMore = record("learnMore");
        return std::make_unique<UpdatePromptState>(
            UpdatePromptState::Inputs{QStringLiteral("Quillet"), HeroIcon::appIcon(), Qt::red,
                                      HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave),
                                      QStringLiteral("1.0"), QStringLiteral("1.1"), std::move(releases), kind,
                                      std::move(phase), std::move(actions)},
            UpdatePromptState::Services{time, nullptr, [this](FeedbackEvent e) { sounds << e; },
                                        [this](const QString& text) { announcements << text; }});
    }

    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    QStringList calls;
    QList<FeedbackEvent> sounds;
    QStringList announcements;
};

TEST_F(UpdatePromptStateTest, EveryPhaseHasItsTitleLineAndButtons) {
    // One row holds all that is expected of one phase and kind. The last two lists are what
    // defaultKey() and cancelKey() call, and an empty list means that the key does nothing in that
    // phase.
    struct Case {
        Phase phase;
        UpdatePromptState::Kind kind;
        QString title;
        QString subtitle;  // empty: the pill
        QString pillFrom, pillTo;
        bool skip, skipUsable, spinner;
        QString secondary;
        bool secondaryEnabled, ok;
        QString primary;
        QString overlay;
        bool takesClicks;
        QString accessibleName, accessibleValue;
        QStringList returnCalls, escapeCalls;
    };
    const QString available = QStringLiteral("A new version of Quillet is available");
    // The two flags of the kind each change one thing in the available phase: the first changes
    // the title and leaves the skip button shown but unusable, the second turns the primary button
    // into "Learn More…". Downloading appears twice because its overlay depends on the payload: a
    // spinner without a fraction, a bar with one, and only then a spoken value, so 0.42 reads
    // "42%".
    const Case cases[] = {
        {Phase::of(K::checking), {}, "Checking for Updates…", "", "1.0", "1.0", false, false, true, "Cancel", true,
         false, "", "none", false, "Installing Update", "", {}, {"cancel"}},
        {Phase::of(K::available), {}, available, "", "1.0", "1.1", true, true, false, "Remind Me Later", true, false,
         "Install Update", "none", true, "Install Update", "", {"install"}, {}},
        {Phase::of(K::available), {true, false}, "An important update to Quillet is available", "", "1.0", "1.1", true,
         false, false, "Remind Me Later", true, false, "Install Update", "none", true, "Install Update", "",
         {"install"}, {}},
        {Phase::of(K::available), {false, true}, available, "", "1.0", "1.1", true, true, false, "Remind Me Later",
         true, false, "Learn More…", "none", true, "Learn More…", "", {"learnMore"}, {}},
        {Phase::downloading(std::nullopt), {}, available, "", "1.0", "1.1", true, false, false, "Cancel", true, false,
         "Restart Quillet", "spinner", false, "Installing Update", "", {"restart"}, {"cancel"}},
        {Phase::downloading(0.42), {}, available, "", "1.0", "1.1", true, false, false, "Cancel", true, false,
         "Restart Quillet", "bar", false, "Installing Update", "42%", {"restart"}, {"cancel"}},
        {Phase::of(K::ready), {}, "Quillet 1.1 is ready", "Restart now, or it finishes installing when you quit.", "1.0",
         "1.0", true, false, false, "Later", true, false, "Restart Quillet", "none", true, "Restart Quillet", "",
         {"restart"}, {}},
        {Phase::of(K::installing), {}, "Installing Quillet 1.1…", "", "1.1", "1.1", true, false, false,
         "Remind Me Later", false, false, "Restart Quillet", "spinner", false, "Installing Update", "", {"restart"},
         {}},
        {Phase::of(K::upToDate), {}, "Quillet is up to date", "", "1.0", "1.0", false, false, false, "", true, true, "",
         "none", false, "Installing Update", "", {"dismiss"}, {}},
        {Phase::failed(QStringLiteral("No network.")), {}, "Couldn’t update Quillet", "No network.", "1.0", "1.0",
         false, false, false, "", true, true, "", "none", false, "Installing Update", "", {"dismiss"}, {}},
    };
    for (const Case& c : cases) {
        // Four rows share the title about a new version, so the primary title and the overlay are
        // added to tell them apart in a failure message.
        SCOPED_TRACE(c.title.toStdString() + " / " + c.primary.toStdString() + " / " + c.overlay.toStdString());
        calls.clear();
        auto state = make(c.phase, c.kind);
        EXPECT_EQ(state->title(), c.title);
        EXPECT_EQ(state->showsSubtitle(), !c.subtitle.isEmpty());
        EXPECT_EQ(state->subtitle(), c.subtitle);
        EXPECT_EQ(state->pill()->from(), c.pillFrom);
        EXPECT_EQ(state->pill()->to(), c.pillTo);
        EXPECT_EQ(state->hasSkip(), c.skip);
        EXPECT_EQ(state->skipUsable(), c.skipUsable);
        EXPECT_EQ(state->hasSpinner(), c.spinner);
        EXPECT_EQ(state->secondaryTitle(), c.secondary);
        EXPECT_EQ(state->secondaryEnabled(), c.secondaryEnabled);
        EXPECT_EQ(state->hasOk(), c.ok);
        EXPECT_EQ(state->primaryTitle(), c.primary);
        EXPECT_EQ(state->hasPrimary(), !c.primary.isEmpty());
        EXPECT_EQ(state->primaryOverlay(), c.overlay);
        EXPECT_EQ(state->primaryTakesClicks(), c.takesClicks);
        EXPECT_EQ(state->primaryIsButton(), c.takesClicks);
        // The accessible name and value are compared only where there is a primary button to carry
        // them.
        if (state->hasPrimary()) {
            EXPECT_EQ(state->primaryAccessibleName(), c.accessibleName);
            EXPECT_EQ(state->primaryAccessibleValue(), c.accessibleValue);
        }
        // No releases are passed in this loop, so even the available and downloading phases keep
        // the low height.
        EXPECT_EQ(state->height(), 330);
        // The key and the click are checked separately because they differ: while downloading or
        // installing, the default key calls restart although the primary button takes no clicks.
        // The list is cleared after each press, so every comparison sees the calls of that press
        // alone.
        state->defaultKey();
        EXPECT_EQ(calls, c.returnCalls);
        calls.clear();
        state->cancelKey();
        EXPECT_EQ(calls, c.escapeCalls);
        calls.clear();
        // A skip that is not usable calls nothing; a primary that takes no clicks neither.
        state->pressSkip();
        EXPECT_EQ(calls, c.skipUsable ? QStringList{"skip"} : QStringList{});
        calls.clear();
        state->pressPrimary();
        EXPECT_EQ(calls, c.takesClicks ? c.returnCalls : QStringList{});
    }
}

TEST_F(UpdatePromptStateTest, TheSecondaryButtonsCallTheirActions) {
    const struct {
        Phase phase;
        QStringList calls;
    } cases[] = {{Phase::of(K::available), {"later"}}, {Phase::of(K::ready), {"later"}},
                 {Phase::downloading(0.1), {"cancel"}}, {Phase::of(K::checking), {"cancel"}},
                 {Phase::of(K::installing), {}}};
    // Installing is the case with a disabled secondary button, so pressing it must leave the list
    // empty.
    for (const auto& c : cases) {
        calls.clear();
        auto state = make(c.phase);
        state->pressSecondary();
        EXPECT_EQ(calls, c.calls);
    }
    calls.clear();
    // The temporary state lives until the end of this statement, and the recorded call stays in
    // the fixture after it.
    make(Phase::of(K::upToDate))->pressOk();
    EXPECT_EQ(calls, QStringList{"dismiss"});
}

TEST_F(UpdatePromptStateTest, NotesShowWhileOfferedOrDownloadingAndMakeThePromptTall) {
    // The same phase is built with and without notes, which shows that the notes alone account for
    // the step from 330 to 640.
    for (const Phase& phase : {Phase::of(K::available), Phase::downloading(0.5)}) {
        EXPECT_EQ(make(phase, {}, someNotes())->height(), 640);
        EXPECT_EQ(make(phase)->height(), 330);
    }
    // These phases are given notes too but do not show them, so the height stays at 330.
    for (const Phase& phase : {Phase::of(K::ready), Phase::of(K::checking), Phase::of(K::installing)}) {
        EXPECT_EQ(make(phase, {}, someNotes())->height(), 330);
    }
}

TEST_F(UpdatePromptStateTest, TheOpeningAndTheNotesComeInStepByStep) {
    auto state = make(Phase::of(K::available), {}, someNotes());
    // The release's one new and one fixed entry count as two sections, and these are what
    // revealed() counts below.
    ASSERT_EQ(state->sectionCount(), 2);
    state->appear();
    EXPECT_EQ(state->stage(), 1);
    // Counted from appear(), the second stage comes at 200 ms, the first section at 400 ms and the
    // second at 490 ms. The steps of 89 ms and 1 ms pin that last gap at exactly 90 ms.
    time.advance(200ms);
    EXPECT_EQ(state->stage(), 2);
    EXPECT_EQ(state->revealed(), 0);
    time.advance(200ms);
    EXPECT_EQ(state->revealed(), 1);
    time.advance(89ms);
    EXPECT_EQ(state->revealed(), 1);
    time.advance(1ms);
    EXPECT_EQ(state->revealed(), 2);
    EXPECT_EQ(state->notes()->revealed(), 2);
}

TEST_F(UpdatePromptStateTest, LateNotesGrowThePromptAndComeInWithoutTheFirstWait) {
    auto state = make(Phase::of(K::available));
    state->appear();
    // One second is well past the whole opening, so the notes arrive at a prompt that has finished
    // coming in. The first section then shows at once, and only the 90 ms gap before the second
    // remains.
    time.advance(1s);
    EXPECT_EQ(state->height(), 330);
    state->setReleases(someNotes());
    EXPECT_EQ(state->height(), 640);
    EXPECT_EQ(state->revealed(), 1);
    time.advance(90ms);
    EXPECT_EQ(state->revealed(), 2);
}

TEST_F(UpdatePromptStateTest, ReadyAfterDownloadingSoundsAndAnnouncesOnce) {
    auto state = make(Phase::downloading(std::nullopt));
    // A change of progress within downloading is silent. The first change to ready gives the sound
    // and the text, and setting ready again adds neither, so both lists hold exactly one entry.
    state->setPhase(Phase::downloading(0.5));
    state->setPhase(Phase::of(K::ready));
    state->setPhase(Phase::of(K::ready));
    EXPECT_EQ(sounds, QList<FeedbackEvent>{FeedbackEvent::Success});
    EXPECT_EQ(announcements, QStringList{"Quillet 1.1 is ready. Restart to finish updating."});
    // Opening in ready, or reaching it from another phase, is silent.
    sounds.clear();
    make(Phase::of(K::ready));
    auto installing = make(Phase::of(K::installing));
    installing->setPhase(Phase::of(K::ready));
    EXPECT_TRUE(sounds.isEmpty());
}

TEST(UpdatePromptPhase, PhasesCompareByCaseAndPayload) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Phase::downloading(std::nullopt), Phase::downloading(std::nullopt));
    EXPECT_EQ(Phase::downloading(0.5), Phase::downloading(0.5));
    EXPECT_FALSE(Phase::downloading(0.5) == Phase::downloading(std::nullopt));
    // NaN is not equal to itself, so a phase carrying it differs even from an identical one. The
    // fraction is compared as a plain number, with no special case.
    EXPECT_FALSE(Phase::downloading(nan) == Phase::downloading(nan));
    EXPECT_EQ(Phase::failed("a"), Phase::failed("a"));
    EXPECT_FALSE(Phase::failed("a") == Phase::failed("b"));
    EXPECT_FALSE(Phase::of(K::ready) == Phase::of(K::installing));
}

}  // namespace
}  // namespace quillet
