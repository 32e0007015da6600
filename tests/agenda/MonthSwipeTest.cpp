// The swipe's gesture state machine, driven by scripted scroll events on a
// fake clock: direction, rubber band, velocity, the settle and its commit,
// and month changes that arrive while a settle runs.

#include "agenda/MonthSwipe.h"

#include "AgendaTestValues.h"
#include "kit/Motion.h"
#include "platform/app/FakeTime.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <chrono>
#include <vector>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using P = MonthSwipe::PhaseFlag;

constexpr double kWidth = 300;  // page area 288 + 12

// The swipe as the grid holds it: its page action changes the month, and
// every month change comes back as monthDidChange, as the grid reports it.
class MonthSwipeTest : public testing::Test {
protected:
    MonthSwipeTest() {
        swipe.setPageWidth(kWidth);
        swipe.setHovering(true);
        swipe.install([this](int months) { page(months); }, nullptr);
    }

    void page(int months) {
        pages.push_back(months);
        changeMonth(months);
    }
    // The displayed month moves by `months` (the page action, a header
    // button, Today, the agenda).
    void changeMonth(int months) {
        month += months;
        swipe.monthDidChange(months, !reducedMotion);
    }
    void setReducedMotion(bool reduced) {
        reducedMotion = reduced;
        swipe.setFollowsFingers(!reduced);
    }

    // One event, `dt` seconds after the previous one.
    bool event(double dx, double dy, MonthSwipe::Phase phase, double dt = 0.016, bool momentum = false) {
        clock += dt;
        return swipe.scroll(dx, dy, phase, momentum, clock);
    }
    // A horizontal drag: a began with the first delta, changes with the rest.
    void drag(std::initializer_list<double> deltas, double dt = 0.016) {
        bool first = true;
        for (double dx : deltas) {
            EXPECT_TRUE(event(dx, 0, first ? P::Began : P::Changed, dt));
            first = false;
        }
    }
    bool release(double dt = 0.016) { return event(0, 0, P::Ended, dt); }

    void runFor(std::chrono::milliseconds duration) {
        time.runDue();
        for (auto left = duration; left > 0ms; left -= 4ms) time.advance(4ms);
    }

    FakeTime time{test::berlin(2026, 3, 5, 9)};
    MonthSwipe swipe{time};
    std::vector<int> pages;
    int month = 0;
    bool reducedMotion = false;
    double clock = 100;
};

TEST_F(MonthSwipeTest, PagesFollowTheFingersWithARubberBandBeyondOnePage) {
    drag({-10, -40});
    EXPECT_EQ(swipe.offset(), -50);
    drag({});  // nothing
    EXPECT_TRUE(event(-250, 0, P::Changed));
    EXPECT_EQ(swipe.distance(), -300);
    EXPECT_EQ(swipe.offset(), -300);
    // Beyond one page: 0.2 points per point of travel.
    EXPECT_TRUE(event(-100, 0, P::Changed));
    EXPECT_DOUBLE_EQ(swipe.offset(), -320);
    EXPECT_TRUE(event(700, 0, P::Changed));  // back past the start, the other way
    EXPECT_DOUBLE_EQ(swipe.offset(), 300);
    EXPECT_TRUE(event(50, 0, P::Changed));
    EXPECT_DOUBLE_EQ(swipe.offset(), 310);
    EXPECT_TRUE(pages.empty());
}

struct DirectionCase {
    const char* name;
    double dx, dy;  // the first movement
    bool taken;
};

class MonthSwipeDirection : public MonthSwipeTest, public testing::WithParamInterface<DirectionCase> {};

TEST_P(MonthSwipeDirection, IsDecidedOnceByTheFirstMovement) {
    const DirectionCase& c = GetParam();
    EXPECT_EQ(event(c.dx, c.dy, P::Began), c.taken);
    // Later movement, however horizontal, does not change the decision.
    EXPECT_EQ(event(-80, 0, P::Changed), c.taken);
    EXPECT_EQ(event(-80, 1, P::Changed), c.taken);
    EXPECT_EQ(swipe.offset(), c.taken ? c.dx - 160 : 0);
    EXPECT_EQ(event(0, 0, P::Ended), c.taken);
}

INSTANTIATE_TEST_SUITE_P(FirstMovements, MonthSwipeDirection,
                         testing::Values(DirectionCase{"Horizontal", -6, 5, true},
                                         DirectionCase{"Rightwards", 6, -5, true},
                                         DirectionCase{"Vertical", 1, -12, false},
                                         DirectionCase{"ExactlyDiagonalIsVertical", -7, 7, false}),
                         [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST_F(MonthSwipeTest, ZeroMovementLeavesTheDirectionOpen) {
    EXPECT_FALSE(event(0, 0, P::Began));
    EXPECT_FALSE(swipe.isHorizontal().has_value());
    EXPECT_FALSE(event(0, 0, P::Stationary));
    EXPECT_TRUE(event(-12, 3, P::Changed));
    EXPECT_EQ(swipe.isHorizontal(), true);
    EXPECT_EQ(swipe.offset(), -12);
}

TEST_F(MonthSwipeTest, GesturesNotStartedOverALaidOutGridAreLeftAlone) {
    swipe.setHovering(false);
    EXPECT_FALSE(event(-20, 0, P::Began));
    EXPECT_FALSE(event(-20, 0, P::Changed));
    EXPECT_EQ(swipe.isHorizontal(), false);
    // Hovering later does not take a gesture that began elsewhere.
    swipe.setHovering(true);
    EXPECT_FALSE(event(-20, 0, P::Changed));

    swipe.setPageWidth(0);
    EXPECT_FALSE(event(-20, 0, P::Began));
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(MonthSwipeTest, MayBeginAndPhaselessEventsPass) {
    EXPECT_FALSE(event(-20, 0, P::MayBegin));
    EXPECT_EQ(swipe.isHorizontal(), false);
    EXPECT_FALSE(event(-20, 0, P::Changed));
    EXPECT_FALSE(event(-20, 0, P::None));
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(MonthSwipeTest, MomentumFollowsTheDecision) {
    drag({-30, -30});
    EXPECT_TRUE(release());
    EXPECT_TRUE(event(-40, 0, P::None, 0.016, true));
    EXPECT_EQ(swipe.distance(), -60);  // momentum changes nothing

    EXPECT_FALSE(event(0, -10, P::Began));
    EXPECT_FALSE(event(-40, 0, P::None, 0.016, true));
}

TEST_F(MonthSwipeTest, VelocityIsSmoothed) {
    EXPECT_TRUE(event(-10, 0, P::Began, 0.01));
    EXPECT_EQ(swipe.velocity(), 0);  // no time has passed within the gesture
    EXPECT_TRUE(event(-10, 0, P::Changed, 0.01));
    EXPECT_NEAR(swipe.velocity(), -700, 1e-9);
    EXPECT_TRUE(event(-10, 0, P::Changed, 0.01));
    EXPECT_NEAR(swipe.velocity(), -910, 1e-9);
    // Events at the same time keep the velocity.
    EXPECT_TRUE(event(-10, 0, P::Changed, 0));
    EXPECT_NEAR(swipe.velocity(), -910, 1e-9);
    EXPECT_TRUE(event(20, 0, P::Changed, 0.02));
    EXPECT_NEAR(swipe.velocity(), -910 * 0.3 + 1000 * 0.7, 1e-9);
    EXPECT_EQ(swipe.distance(), -20);
}

TEST_F(MonthSwipeTest, TheEndingEventsDeltasAreNotTracked) {
    drag({-30});
    EXPECT_TRUE(event(-200, 0, P::Ended));
    EXPECT_EQ(swipe.distance(), -30);
}

struct ReleaseCase {
    const char* name;
    std::vector<double> deltas;
    double dt;  // between events
    bool cancelled;
    int pages;  // what the settle commits
};

class MonthSwipeRelease : public MonthSwipeTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(MonthSwipeRelease, SettlesOnTheProjectedPosition) {
    const ReleaseCase& c = GetParam();
    bool first = true;
    for (double dx : c.deltas) {
        EXPECT_TRUE(event(dx, 0, first ? P::Began : P::Changed, c.dt));
        first = false;
    }
    EXPECT_TRUE(event(0, 0, c.cancelled ? P::Cancelled : P::Ended, 0.016));
    EXPECT_EQ(swipe.settlingPage(), c.pages == 0 ? std::nullopt : std::optional<int>(c.pages));
    EXPECT_EQ(swipe.offsetTarget(), -c.pages * kWidth);
    EXPECT_TRUE(swipe.isAnimating());
    runFor(1000ms);
    EXPECT_FALSE(swipe.isAnimating());
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_EQ(pages, c.pages == 0 ? std::vector<int>{} : std::vector<int>{c.pages});
    EXPECT_EQ(month, c.pages);
    EXPECT_FALSE(swipe.isHandingOff());
    EXPECT_FALSE(swipe.settlingPage());
}

INSTANTIATE_TEST_SUITE_P(
    Releases, MonthSwipeRelease,
    testing::Values(
        // slow: 60 points in a second
        ReleaseCase{"ShortSlowDragSpringsBack", {-20, -20, -20}, 0.5, false, 0},
        // fast: the position 0.15 s ahead is well past a third of a page
        ReleaseCase{"ShortFastFlickPages", {-20, -20, -20}, 0.008, false, 1},
        ReleaseCase{"FlickRightPagesBack", {20, 20, 20}, 0.008, false, -1},
        // no velocity (every event at once): the distance alone decides
        ReleaseCase{"ExactlyAThirdPages", {-50, -50}, 0, false, 1},
        ReleaseCase{"JustUnderAThirdSpringsBack", {-50, -49.5}, 0, false, 0},
        ReleaseCase{"LongDragPages", {-100, -100, -100}, 0.5, false, 1},
        ReleaseCase{"CancelledAlwaysSpringsBack", {-100, -100, -100}, 0.008, true, 0}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(MonthSwipeTest, TheSettleIsTheCriticallyDampedStandardSpring) {
    const Spring spring = MonthSwipe::settleSpring(0.5);
    const Spring standard = Motion::standard().toSpring();
    EXPECT_DOUBLE_EQ(spring.mass, 1.0);
    EXPECT_NEAR(spring.stiffness, 385.5314219175531, 1e-9);
    EXPECT_NEAR(spring.damping, 39.269908169872416, 1e-9);
    EXPECT_NEAR(spring.stiffness, standard.stiffness, 1e-9);
    EXPECT_NEAR(spring.damping, standard.damping, 1e-9);
    EXPECT_NEAR(spring.dampingRatio(), 1.0, 1e-12);
    EXPECT_EQ(spring.initialVelocity, 0.5);
}

TEST_F(MonthSwipeTest, TheSettleCarriesTheReleaseVelocity) {
    drag({-40, -40, -40}, 0.01);  // about 8000 points per second at the end
    const double before = swipe.offset();
    const double velocity = swipe.velocity();
    ASSERT_TRUE(release(0));
    time.advance(8ms);
    // The first frame moves on at about the release velocity.
    EXPECT_NEAR((swipe.offset() - before) / 0.008, velocity, std::abs(velocity) * 0.2);
    EXPECT_LT(swipe.offset(), before);
}

TEST_F(MonthSwipeTest, TheSettleMovesSmoothlyAndCommitsWhenSettled) {
    drag({-60, -60}, 0.02);
    ASSERT_TRUE(release());
    ASSERT_EQ(swipe.settlingPage(), 1);
    double last = swipe.offset();
    for (int frame = 0; frame < 40; ++frame) {
        time.advance(8ms);
        EXPECT_LE(swipe.offset(), last + 1e-9) << frame;  // critically damped: no turning back
        EXPECT_GE(swipe.offset(), -kWidth - 1e-9) << frame;
        last = swipe.offset();
    }
    EXPECT_TRUE(pages.empty()) << "the month changes only once the spring has settled";
    runFor(600ms);
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating()) << "the commit is not slid again";
}

TEST_F(MonthSwipeTest, ANewGestureDuringASettleCommitsAtOnce) {
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(96ms);  // a frame
    ASSERT_EQ(swipe.settlingPage(), 1);
    const double shownBefore = swipe.offset();

    EXPECT_TRUE(event(-5, 0, P::Began));
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(month, 1);
    EXPECT_FALSE(swipe.settlingPage());
    EXPECT_FALSE(swipe.isHandingOff()) << "the commit's month change has been recognised";
    // The new gesture starts from the new month at rest; what is left of the
    // old settle keeps easing out, so the pages do not jump.
    EXPECT_EQ(swipe.offsetTarget(), -5);
    EXPECT_NEAR(swipe.offset(), shownBefore + kWidth - 5, 1e-9);

    EXPECT_TRUE(event(-5, 0, P::Changed));
    runFor(1000ms);
    EXPECT_EQ(pages, std::vector<int>{1}) << "the old settle's completion commits nothing more";
    EXPECT_EQ(swipe.offset(), -10);
}

TEST_F(MonthSwipeTest, NextMonthDuringASettleTowardsItEndsOneMonthAhead) {
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(80ms);
    ASSERT_EQ(swipe.settlingPage(), 1);
    const double shownBefore = swipe.offset();

    changeMonth(+1);  // the Next Month button
    EXPECT_FALSE(swipe.settlingPage()) << "the pending page is dropped";
    EXPECT_EQ(swipe.offsetTarget(), 0);
    // The next month, which was sliding in, is now the displayed one at the
    // same place on screen.
    EXPECT_NEAR(swipe.offset(), shownBefore + kWidth, 1e-9);

    runFor(1000ms);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(month, 1);
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating());
}

TEST_F(MonthSwipeTest, PreviousMonthDuringASettleTowardsNextRestsWithoutSliding) {
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(80ms);
    changeMonth(-1);
    EXPECT_FALSE(swipe.settlingPage());
    EXPECT_EQ(swipe.offsetTarget(), 0);
    runFor(1000ms);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(month, -1);
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(MonthSwipeTest, OneMonthFromElsewhereSlidesOnePage) {
    for (int months : {+1, -1}) {
        changeMonth(months);
        // The old month stays in view until the slide starts on the next turn.
        EXPECT_EQ(swipe.offset(), months * kWidth);
        EXPECT_FALSE(swipe.isAnimating());
        time.runDue();
        EXPECT_TRUE(swipe.isAnimating());
        time.advance(100ms);
        EXPECT_GT(std::abs(swipe.offset()), 0);
        EXPECT_LT(std::abs(swipe.offset()), kWidth);
        EXPECT_EQ(swipe.offset() > 0, months > 0) << "a later month comes in from the right";
        // Motion.standard: settled after about 1.47 × 0.32 s.
        time.advance(std::chrono::milliseconds(Motion::standard().durationMs()));
        EXPECT_EQ(swipe.offset(), 0);
        EXPECT_FALSE(swipe.isAnimating());
    }
    EXPECT_TRUE(pages.empty());
}

TEST_F(MonthSwipeTest, TodayFromFarAwayChangesWithoutSliding) {
    changeMonth(-5);
    time.runDue();
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating());
    changeMonth(+2);
    time.runDue();
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating());
}

TEST_F(MonthSwipeTest, TodayFromFarAwayDuringASettleStopsAtRest) {
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(80ms);
    changeMonth(-7);
    EXPECT_FALSE(swipe.settlingPage());
    EXPECT_EQ(swipe.offsetTarget(), 0);
    EXPECT_EQ(swipe.offset(), 0) << "the far month is shown at once, not slid in";
    EXPECT_FALSE(swipe.isAnimating());
    runFor(1000ms);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(month, -7);
    EXPECT_EQ(swipe.offset(), 0);
}

// Today, or a chosen day, in the displayed month while a swipe towards the
// next month settles: the month does not change, but the pending page must
// not page away from the day.
TEST_F(MonthSwipeTest, ANavigationInTheDisplayedMonthDropsThePendingPage) {
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(80ms);
    ASSERT_EQ(swipe.settlingPage(), 1);
    const double shownBefore = swipe.offset();

    swipe.navigated();
    EXPECT_FALSE(swipe.settlingPage());
    EXPECT_EQ(swipe.offsetTarget(), 0);
    EXPECT_EQ(swipe.offset(), shownBefore) << "the pages turn back from where they are";
    runFor(1000ms);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(month, 0);
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating());

    // Without a settle it changes nothing.
    swipe.navigated();
    EXPECT_FALSE(swipe.isAnimating());
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(MonthSwipeTest, ANavigationAfterTheMonthChangedChangesNothingMore) {
    // Today from the neighbouring month while settling towards it: the
    // month change has already taken the pending page.
    drag({-60, -60}, 0.01);
    ASSERT_TRUE(release());
    time.advance(80ms);
    changeMonth(+1);
    swipe.navigated();
    runFor(1000ms);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(month, 1);
    EXPECT_EQ(swipe.offset(), 0);
}

// The view samples the offset at each frame it draws, between the timer's
// steps, and hears when an animation starts and ends.
TEST_F(MonthSwipeTest, TheOffsetIsSampledWhenTheViewDraws) {
    int flips = 0;
    QObject::connect(&swipe, &MonthSwipe::isAnimatingChanged, [&] { ++flips; });
    changeMonth(+1);
    time.runDue();
    ASSERT_TRUE(swipe.isAnimating());
    EXPECT_EQ(flips, 1);
    time.advance(16ms);
    const double ticked = swipe.offset();
    time.advance(4ms);  // between two steps of the timer
    EXPECT_EQ(swipe.offset(), ticked);
    swipe.refreshOffset();
    EXPECT_LT(swipe.offset(), ticked);
    EXPECT_GT(swipe.offset(), 0);
    runFor(1000ms);
    EXPECT_FALSE(swipe.isAnimating());
    EXPECT_EQ(flips, 2);
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(MonthSwipeTest, ReducedMotionPagesOncePerGesture) {
    setReducedMotion(true);
    drag({-20, -20});
    EXPECT_TRUE(pages.empty()) << "exactly 40 points does not page";
    EXPECT_TRUE(event(-1, 0, P::Changed));
    EXPECT_EQ(pages, std::vector<int>{1}) << "leftward travel shows the next month";
    EXPECT_TRUE(event(-300, 0, P::Changed));
    EXPECT_TRUE(release());
    runFor(1000ms);
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(swipe.offset(), 0) << "the pages never follow the fingers";
    EXPECT_FALSE(swipe.isAnimating());

    drag({30, 30});
    EXPECT_EQ(pages, (std::vector<int>{1, -1}));
    EXPECT_TRUE(release());
    EXPECT_FALSE(swipe.isAnimating());
    EXPECT_EQ(month, 0);
}

TEST_F(MonthSwipeTest, ReducedMotionMonthChangesDoNotSlide) {
    setReducedMotion(true);
    changeMonth(+1);
    time.runDue();
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_FALSE(swipe.isAnimating());
}

TEST_F(MonthSwipeTest, OffsetNotifiesOnlyOnChange) {
    int notices = 0;
    QObject::connect(&swipe, &MonthSwipe::offsetChanged, [&] { ++notices; });
    drag({-10, 0, 0, -5});
    EXPECT_EQ(notices, 2);
    changeMonth(-3);  // back to 0 without animation
    EXPECT_EQ(notices, 3);
    changeMonth(+3);
    EXPECT_EQ(notices, 3);
}

TEST_F(MonthSwipeTest, InstallKeepsOneMonitorPerWindow) {
    QWindow window;
    EXPECT_FALSE(swipe.hasMonitor());
    swipe.install([this](int months) { page(months * 10); }, &window);
    EXPECT_TRUE(swipe.hasMonitor());
    swipe.install([this](int months) { page(months * 100); }, &window);
    EXPECT_TRUE(swipe.hasMonitor());
    // The latest page action is the one used.
    setReducedMotion(true);
    drag({-50});
    EXPECT_EQ(pages, std::vector<int>{100});
    swipe.removeMonitor();
    EXPECT_FALSE(swipe.hasMonitor());
    swipe.removeMonitor();
    EXPECT_FALSE(swipe.hasMonitor());
}

}  // namespace
}  // namespace quillet
