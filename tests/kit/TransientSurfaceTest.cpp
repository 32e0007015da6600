/*
 * Feeds events to a TransientSurface by hand and checks the effects it returns and the state it is
 * left in. The surface runs no clock: it asks its owner to arm or cancel timers or to dismiss, and
 * the answers come back as TimerFired and Dismissed events carrying the token of the request. Arms
 * and dismissals draw their tokens from one counter, so an answer that has been overtaken is
 * recognised and ignored. A table of scenarios checks whole sequences, where each step builds on
 * the ones before it, and the later tests put single events to surfaces prepared in various
 * stages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "kit/TransientSurface.h"

namespace quillet {
// Readable effect lists in failure messages.
void PrintTo(const TransientSurface::Effect& effect, std::ostream* os) { *os << toString(effect).toStdString(); }
// GoogleTest finds PrintTo by argument-dependent lookup, which is why these overloads stand in the
// quillet namespace and not in the unnamed one below.
void PrintTo(const TransientSurface::Event& event, std::ostream* os) { *os << toString(event).toStdString(); }
void PrintTo(TransientSurface::Stage stage, std::ostream* os) { *os << toString(stage).toStdString(); }
}  // namespace quillet

namespace {

using namespace quillet;
using namespace std::chrono_literals;
using S = TransientSurface;
using Stage = S::Stage;
using Timer = S::Timer;

// The values are, in order, the dwell before hovering expands the surface, the grace after the
// pointer leaves, the automatic hide if there is one, and whether hovering may reveal a hidden
// surface.
const S::Timing panelTiming{150ms, 450ms, std::nullopt, false};
// With the last value true, a pointer entering the hidden surface arms a dwell; with the other two
// timings it arms nothing.
const S::Timing hoverTiming{150ms, 450ms, std::nullopt, true};
// Here a revealed surface hides by itself after 3 s, unless the pointer is inside.
const S::Timing autoHideTiming{150ms, 450ms, 3s, false};

// One event, the complete list of effects it must yield, and the stage afterwards. The lists are
// compared in order, so a cancel expected before an arm has to come before it.
struct Step {
    S::Event event;
    S::Effects effects;
    Stage stage;
};

// The steps all run on one surface made with this timing, so removing or inserting a step that
// arms a timer or starts a dismissal shifts the tokens expected in the steps after it.
struct Scenario {
    const char* name;
    S::Timing timing;
    std::vector<Step> steps;
};

// Without this GoogleTest would print the parameter as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// Stands for the request to send TimerFired with this timer and token once the duration has
// passed.
S::Arm arm(Timer timer, S::Duration after, S::Token token) { return S::Arm{timer, after, token}; }

// Tokens count from 1, and only arms and dismissals use one up; cancels and ignored events do not.
// In SecondExitReplacesTheLeaveGrace the two exits arm with 1 and 2, the firing with 1 is stale
// and does nothing, and the firing with 2 starts a dismissal with 3. A dismissal begun by a timer
// is undone when the pointer enters, back to the stage it left. One asked for by Close or Escape
// is undone only by a Reveal, and an Escape during a timed dismissal turns it into one that was
// asked for.
const std::vector<Scenario> scenarios = {
    {"PanelShowsAndHides",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::Close{}, {S::Dismiss{1}}, Stage::dismissing},
         {S::Dismissed{1}, {}, Stage::hidden},
     }},
    {"DismissedWithAnotherTokenIsIgnored",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::Close{}, {S::Dismiss{1}}, Stage::dismissing},
         {S::Dismissed{2}, {}, Stage::dismissing},
     }},
    {"CloseOnHiddenSurfaceDoesNothing",
     panelTiming,
     {
         {S::Close{}, {}, Stage::hidden},
         {S::Escape{}, {}, Stage::hidden},
     }},
    {"CloseOnHiddenSurfaceCancelsHoverDwell",
     hoverTiming,
     {
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::hidden},
         {S::Close{}, {S::Cancel{Timer::dwell}}, Stage::hidden},
         {S::TimerFired{Timer::dwell, 1}, {}, Stage::hidden},
     }},
    {"EscapeOnHiddenSurfaceCancelsHoverDwell",
     hoverTiming,
     {
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::hidden},
         {S::Escape{}, {S::Cancel{Timer::dwell}}, Stage::hidden},
     }},
    {"RevealDuringDismissalBringsItBack",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::Close{}, {S::Dismiss{1}}, Stage::dismissing},
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::Dismissed{1}, {}, Stage::expanded},
     }},
    {"RevealPeekDuringDismissalReturnsToPeek",
     autoHideTiming,
     {
         {S::Reveal{Stage::expanded}, {arm(Timer::autoHide, 3s, 1)}, Stage::expanded},
         {S::Close{}, {S::Cancel{Timer::autoHide}, S::Dismiss{2}}, Stage::dismissing},
         {S::Reveal{Stage::peek}, {arm(Timer::autoHide, 3s, 3)}, Stage::peek},
         {S::Dismissed{2}, {}, Stage::peek},
     }},
    {"HoverDwellOverHiddenSurfaceExpands",
     hoverTiming,
     {
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::hidden},
         {S::TimerFired{Timer::dwell, 1}, {}, Stage::expanded},
     }},
    {"LeavingBeforeTheHoverDwellCancelsIt",
     hoverTiming,
     {
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::hidden},
         {S::PointerExited{}, {S::Cancel{Timer::dwell}}, Stage::hidden},
         {S::TimerFired{Timer::dwell, 1}, {}, Stage::hidden},
     }},
    {"WithoutHoverRevealEnteringAHiddenSurfaceDoesNothing",
     panelTiming,
     {
         {S::PointerEntered{}, {}, Stage::hidden},
         {S::PointerExited{}, {}, Stage::hidden},
     }},
    {"PointerReturningCancelsLeaveGrace",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::PointerEntered{}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 1)}, Stage::expanded},
         {S::PointerEntered{}, {S::Cancel{Timer::leaveGrace}}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 1}, {}, Stage::expanded},
     }},
    {"SecondExitReplacesTheLeaveGrace",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 1)}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 2)}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 1}, {}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 2}, {S::Dismiss{3}}, Stage::dismissing},
     }},
    {"PointerReturnsDuringTimedDismissal",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 1)}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 1}, {S::Dismiss{2}}, Stage::dismissing},
         {S::PointerEntered{}, {}, Stage::expanded},
         {S::Dismissed{2}, {}, Stage::expanded},
     }},
    {"RequestedDismissalDoesNotComeBack",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 1)}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 1}, {S::Dismiss{2}}, Stage::dismissing},
         {S::Escape{}, {}, Stage::dismissing},
         {S::PointerEntered{}, {}, Stage::dismissing},
         {S::Dismissed{2}, {}, Stage::hidden},
     }},
    {"ClosedDismissalDoesNotComeBack",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::Close{}, {S::Dismiss{1}}, Stage::dismissing},
         {S::PointerEntered{}, {}, Stage::dismissing},
         {S::PointerExited{}, {}, Stage::dismissing},
     }},
    {"RevealWhileExpandedRestartsLeaveGrace",
     panelTiming,
     {
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 1)}, Stage::expanded},
         {S::Reveal{Stage::expanded},
          {S::Cancel{Timer::leaveGrace}, arm(Timer::leaveGrace, 450ms, 2)},
          Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 1}, {}, Stage::expanded},
         {S::TimerFired{Timer::leaveGrace, 2}, {S::Dismiss{3}}, Stage::dismissing},
     }},
    {"RevealWhileExpandedWithAutoHideArmsItBetween",
     autoHideTiming,
     {
         {S::Reveal{Stage::expanded}, {arm(Timer::autoHide, 3s, 1)}, Stage::expanded},
         {S::PointerEntered{}, {S::Cancel{Timer::autoHide}}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 2)}, Stage::expanded},
         {S::Reveal{Stage::expanded},
          {S::Cancel{Timer::leaveGrace}, arm(Timer::autoHide, 3s, 3), arm(Timer::leaveGrace, 450ms, 4)},
          Stage::expanded},
     }},
    {"RevealWhileExpandedWithPointerInsideArmsNothing",
     autoHideTiming,
     {
         {S::Reveal{Stage::expanded}, {arm(Timer::autoHide, 3s, 1)}, Stage::expanded},
         {S::PointerEntered{}, {S::Cancel{Timer::autoHide}}, Stage::expanded},
         {S::Reveal{Stage::expanded}, {}, Stage::expanded},
     }},
    {"RevealPeekNeverLowersExpanded",
     autoHideTiming,
     {
         {S::Reveal{Stage::expanded}, {arm(Timer::autoHide, 3s, 1)}, Stage::expanded},
         {S::Reveal{Stage::peek}, {S::Cancel{Timer::autoHide}, arm(Timer::autoHide, 3s, 2)}, Stage::expanded},
     }},
    {"AutoHideOfAPeek",
     autoHideTiming,
     {
         {S::Reveal{Stage::peek}, {arm(Timer::autoHide, 3s, 1)}, Stage::peek},
         {S::TimerFired{Timer::autoHide, 1}, {S::Dismiss{2}}, Stage::dismissing},
         // Not asked for: the pointer brings it back, and a dwell starts.
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 3)}, Stage::peek},
     }},
    {"PeekDwellExpands",
     autoHideTiming,
     {
         {S::Reveal{Stage::peek}, {arm(Timer::autoHide, 3s, 1)}, Stage::peek},
         {S::PointerEntered{}, {S::Cancel{Timer::autoHide}, arm(Timer::dwell, 150ms, 2)}, Stage::peek},
         {S::TimerFired{Timer::dwell, 2}, {}, Stage::expanded},
         {S::PointerExited{}, {arm(Timer::leaveGrace, 450ms, 3)}, Stage::expanded},
     }},
    {"LeavingAPeekArmsAutoHide",
     autoHideTiming,
     {
         {S::Reveal{Stage::peek}, {arm(Timer::autoHide, 3s, 1)}, Stage::peek},
         {S::PointerEntered{}, {S::Cancel{Timer::autoHide}, arm(Timer::dwell, 150ms, 2)}, Stage::peek},
         {S::PointerExited{}, {S::Cancel{Timer::dwell}, arm(Timer::autoHide, 3s, 3)}, Stage::peek},
     }},
    {"LeavingAPeekWithoutAutoHideArmsLeaveGrace",
     panelTiming,
     {
         {S::Reveal{Stage::peek}, {}, Stage::peek},
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::peek},
         {S::PointerExited{}, {S::Cancel{Timer::dwell}, arm(Timer::leaveGrace, 450ms, 2)}, Stage::peek},
         {S::TimerFired{Timer::leaveGrace, 2}, {S::Dismiss{3}}, Stage::dismissing},
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 4)}, Stage::peek},
     }},
    {"ExpandFromPeek",
     panelTiming,
     {
         {S::Reveal{Stage::peek}, {}, Stage::peek},
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::peek},
         {S::Expand{}, {S::Cancel{Timer::dwell}}, Stage::expanded},
         {S::TimerFired{Timer::dwell, 1}, {}, Stage::expanded},
     }},
    {"EscapeFromPeekCancelsTimersFirst",
     panelTiming,
     {
         {S::Reveal{Stage::peek}, {}, Stage::peek},
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::peek},
         {S::Escape{}, {S::Cancel{Timer::dwell}, S::Dismiss{2}}, Stage::dismissing},
         {S::Dismissed{2}, {}, Stage::hidden},
     }},
    {"PeekRevealedWithPointerInsideArmsDwell",
     hoverTiming,
     {
         {S::PointerEntered{}, {arm(Timer::dwell, 150ms, 1)}, Stage::hidden},
         {S::Reveal{Stage::peek}, {S::Cancel{Timer::dwell}, arm(Timer::dwell, 150ms, 2)}, Stage::peek},
         {S::Reveal{Stage::peek}, {S::Cancel{Timer::dwell}, arm(Timer::dwell, 150ms, 3)}, Stage::peek},
     }},
};

// Needs no members of its own: it only ties the scenario parameter to the test.
class TransientSurfaceScenario : public testing::TestWithParam<Scenario> {};

TEST_P(TransientSurfaceScenario, YieldsTheseEffects) {
    const Scenario& scenario = GetParam();
    // A new surface for each scenario, so its tokens start again at 1.
    S surface(scenario.timing);
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << toString(step.event).toStdString());
        // This call changes the surface, so it has to come first and happen once; the checks below
        // read the state it leaves.
        EXPECT_EQ(surface.handle(step.event), step.effects);
        EXPECT_EQ(surface.stage(), step.stage);
        // A dismissing surface still counts as visible. It becomes hidden only when Dismissed
        // arrives with the right token.
        EXPECT_EQ(surface.isVisible(), step.stage != Stage::hidden);
        // A dismissal token exists exactly while dismissing.
        EXPECT_EQ(surface.dismissal().has_value(), step.stage == Stage::dismissing);
    }
}

// The scenario's name becomes part of the test's name, so it must be unique in the table and keep
// to letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, TransientSurfaceScenario, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// Surfaces brought into each stage with some timer armed where the stage
// allows one.
struct Prepared {
    const char* name;
    // A factory and not a finished surface, because the tests change what they get and each check
    // has to start from the same state.
    std::function<S()> make;
};

// None of these has used more than one token, so every live timer or dismissal here carries token
// 1. The tests below rely on that when they expect token 2 next or send 99 as a stale one.
const std::vector<Prepared> preparedStages = {
    {"Hidden", [] { return S(hoverTiming); }},
    {"HiddenWithDwell",
     [] {
         // Needs the hover timing: with the others, entering a hidden surface would arm no dwell
         // and this entry would equal a plain hidden one.
         S s(hoverTiming);
         s.handle(S::PointerEntered{});
         return s;
     }},
    {"Peek",
     [] {
         // The pointer is outside, so the reveal arms the automatic hide at once.
         S s(autoHideTiming);
         s.handle(S::Reveal{Stage::peek});
         return s;
     }},
    {"Expanded",
     [] {
         S s(panelTiming);
         s.handle(S::Reveal{Stage::expanded});
         // An exit arms the leave grace even though no enter came before it.
         s.handle(S::PointerExited{});
         return s;
     }},
    {"Dismissing",
     [] {
         S s(panelTiming);
         s.handle(S::Reveal{Stage::expanded});
         // No timer is armed at this point, so the dismissal itself takes token 1.
         s.handle(S::Close{});
         return s;
     }},
};

// What can be read from a surface through its accessors. The token counter is not among it, so two
// equal observations do not prove that the surfaces are equal.
struct Observed {
    Stage stage;
    bool pointerInside;
    std::map<Timer, S::Token> armed;
    std::optional<S::Token> dismissal;
    bool operator==(const Observed&) const = default;
};

// Takes copies, so an observation made before an event still holds the old state after it.
Observed observe(const S& s) { return Observed{s.stage(), s.isPointerInside(), s.armed(), s.dismissal()}; }

TEST(TransientSurface, RevealOfHiddenOrDismissingChangesNothingInAnyStage) {
    for (const Prepared& prepared : preparedStages) {
        // These two stages are reached through Close, Escape, timers and Dismissed. As targets of
        // a Reveal they have no meaning and must be ignored.
        for (const Stage target : {Stage::hidden, Stage::dismissing}) {
            SCOPED_TRACE(testing::Message() << prepared.name << " reveal " << toString(target).toStdString());
            S surface = prepared.make();
            const Observed before = observe(surface);
            EXPECT_EQ(surface.handle(S::Reveal{target}), S::Effects{});
            // The expanded surface makes this check tell: a valid Reveal would cancel its leave
            // grace and arm it again with token 2, while here token 1 has to stay.
            EXPECT_EQ(observe(surface), before);
        }
    }
}

TEST(TransientSurface, ExpandActsOnlyOnAPeek) {
    for (const Prepared& prepared : preparedStages) {
        SCOPED_TRACE(prepared.name);
        S surface = prepared.make();
        const Observed before = observe(surface);
        const S::Effects effects = surface.handle(S::Expand{});
        // The peek's own arm used token 1, so the new one carries 2.
        if (before.stage == Stage::peek) {
            // The peek's automatic hide is cancelled and, the pointer being
            // outside, armed again for the expanded surface.
            EXPECT_EQ(effects, (S::Effects{S::Cancel{Timer::autoHide}, arm(Timer::autoHide, 3s, 2)}));
            EXPECT_EQ(surface.stage(), Stage::expanded);
        } else {
            EXPECT_EQ(effects, S::Effects{});
            // A hidden surface with a running dwell belongs here too: Expand neither opens it nor
            // stops the dwell.
            EXPECT_EQ(observe(surface), before);
        }
    }
}

TEST(TransientSurface, StaleAnswersAreIgnoredInEveryStage) {
    for (const Prepared& prepared : preparedStages) {
        SCOPED_TRACE(prepared.name);
        S surface = prepared.make();
        const Observed before = observe(surface);
        // Covers timers that are not armed as well as an armed one answered with the wrong token.
        for (const Timer timer : S::allTimers) {
            EXPECT_EQ(surface.handle(S::TimerFired{timer, 99}), S::Effects{});
        }
        // While dismissing, the live token is 1, so 99 must not hide the surface. In the other
        // stages there is no dismissal to answer.
        EXPECT_EQ(surface.handle(S::Dismissed{99}), S::Effects{});
        EXPECT_EQ(observe(surface), before);
    }
}

TEST(TransientSurface, FreshSurface) {
    S surface(autoHideTiming);
    EXPECT_EQ(surface.stage(), Stage::hidden);
    EXPECT_FALSE(surface.isVisible());
    EXPECT_FALSE(surface.isPointerInside());
    // The timing has an automatic hide, but nothing is armed until a reveal.
    EXPECT_TRUE(surface.armed().empty());
    EXPECT_FALSE(surface.dismissal().has_value());
    EXPECT_EQ(surface.timing(), autoHideTiming);
}

TEST(TransientSurface, ArmedTracksTheLiveTokens) {
    S surface(autoHideTiming);
    surface.handle(S::Reveal{Stage::expanded});
    EXPECT_EQ(surface.armed(), (std::map<Timer, S::Token>{{Timer::autoHide, 1}}));
    // The pointer inside holds the surface open, so the automatic hide is cancelled and nothing
    // takes its place.
    surface.handle(S::PointerEntered{});
    EXPECT_TRUE(surface.armed().empty());
    // An expanded surface gets the leave grace on exit and not the automatic hide. Its token is 2
    // because the cancel before it used none.
    surface.handle(S::PointerExited{});
    EXPECT_EQ(surface.armed(), (std::map<Timer, S::Token>{{Timer::leaveGrace, 2}}));
    // A firing with the live token is consumed.
    surface.handle(S::TimerFired{Timer::leaveGrace, 2});
    EXPECT_TRUE(surface.armed().empty());
    // The dismissal takes the next token from the same counter. Comparing the optional with 3 also
    // fails if it is empty.
    EXPECT_EQ(surface.dismissal(), 3);
}

TEST(TransientSurface, NewTimingAppliesToLaterArms) {
    S surface(panelTiming);
    surface.handle(S::Reveal{Stage::expanded});
    S::Timing longer = panelTiming;
    // The odd 250 µs show that a duration is passed on in full and not rounded to milliseconds.
    longer.leaveGrace = 1500ms + 250us;
    // Nothing is armed yet, so the change only shows in the next arm. That arm has token 1, since
    // setting the timing uses none.
    surface.setTiming(longer);
    EXPECT_EQ(surface.handle(S::PointerExited{}), (S::Effects{arm(Timer::leaveGrace, 1500ms + 250us, 1)}));
}

TEST(TransientSurface, TimingEquality) {
    S::Timing a{150ms, 450ms, std::nullopt, false};
    EXPECT_EQ(a, panelTiming);
    EXPECT_NE(a, hoverTiming);
    S::Timing b = a;
    b.autoHide = 0s;
    EXPECT_NE(a, b);  // present and absent differ, even at zero
    S::Timing c = b;
    EXPECT_EQ(b, c);
    // Durations are compared at full resolution, so a single nanosecond makes a difference.
    c.autoHide = 1ns;
    EXPECT_NE(b, c);
}

// Whole-value equality: what a controller compares to learn whether a reset
// changed anything.
TEST(TransientSurface, SurfacesAreEqualWhenEveryFieldIs) {
    // Replays the events on a new surface and drops the effects, since only the resulting state is
    // compared.
    const auto after = [](const S::Timing& timing, std::vector<S::Event> events) {
        S surface(timing);
        for (const S::Event& event : events) surface.handle(event);
        return surface;
    };
    struct Case {
        const char* name;
        S surface;
        // Fresh means a surface just made with panelTiming, so one with another timing differs
        // even before its first event.
        bool equalToFresh;
    };
    // Each unequal case aims at a part of the state. With panelTiming, for example, entering a
    // hidden surface arms nothing and leaves the stage alone, so only the pointer flag can tell
    // that surface from a fresh one.
    const Case cases[] = {
        {"fresh", S(panelTiming), true},
        {"an event that changes nothing", after(panelTiming, {S::Close{}, S::Expand{}}), true},
        {"another timing", S(hoverTiming), false},
        {"revealed", after(panelTiming, {S::Reveal{Stage::expanded}}), false},
        {"pointer inside", after(panelTiming, {S::PointerEntered{}}), false},
        // Hidden again, but its token counter has moved on.
        {"shown and dismissed", after(panelTiming, {S::Reveal{Stage::expanded}, S::Close{}, S::Dismissed{1}}), false},
        {"a timer armed", after(hoverTiming, {S::PointerEntered{}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.surface == S(panelTiming), c.equalToFresh) << c.name;
        EXPECT_TRUE(c.surface == c.surface) << c.name;
    }
    // The same state reached by different ways.
    EXPECT_EQ(after(panelTiming, {S::Reveal{Stage::peek}, S::Expand{}}),
              after(panelTiming, {S::Reveal{Stage::peek}, S::Expand{}}));
    // The first is dismissing with token 2 and has no timer; the second is expanded with its
    // automatic hide armed under token 1.
    EXPECT_NE(after(autoHideTiming, {S::Reveal{Stage::expanded}, S::Escape{}}),
              after(autoHideTiming, {S::Reveal{Stage::expanded}}));
}

TEST(TransientSurface, Descriptions) {
    // The arm is wrapped in an Effect because toString is given the general type, as it is when a
    // failure is printed.
    EXPECT_EQ(toString(S::Effect{arm(Timer::leaveGrace, 450ms, 3)}), "arm(leaveGrace, 450ms, 3)");
    // A duration that is not a whole number of milliseconds is written in nanoseconds, so that
    // nothing is rounded away: 150 µs become 150000ns, not 0ms.
    EXPECT_EQ(toString(S::Effect{arm(Timer::dwell, 150us, 1)}), "arm(dwell, 150000ns, 1)");
    EXPECT_EQ(toString(S::Effect{S::Cancel{Timer::autoHide}}), "cancel(autoHide)");
    EXPECT_EQ(toString(S::Effect{S::Dismiss{7}}), "dismiss(7)");
    EXPECT_EQ(toString(S::Event{S::Reveal{Stage::peek}}), "reveal(peek)");
    // An event shows its token as well, so a failure message tells a stale firing from a live one.
    EXPECT_EQ(toString(S::Event{S::TimerFired{Timer::dwell, 2}}), "timerFired(dwell, 2)");
}

}  // namespace
