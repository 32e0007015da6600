// The transient surface's controller under fake time: its timers, its
// callbacks and their order, resets and the sleep of the machine.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTimeZone>
#include <memory>

#include "kit/spare/TransientSurfaceController.h"
#include "platform/app/FakeTime.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
using S = TransientSurface;
using Stage = S::Stage;

// Tests with the dwell timer use the second timing, where the last flag is true. The 450 ms leave
// grace is the same in both.
const S::Timing panelTiming{150ms, 450ms, std::nullopt, false};
const S::Timing hoverTiming{150ms, 450ms, std::nullopt, true};

class ControllerTest : public testing::Test {
protected:
    // Every test gets a fixture of its own, so each begins at 09:00 UTC with an unused controller
    // on panelTiming.
    ControllerTest() : time(QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc())) { make(panelTiming); }

    // Replaces the controller and hooks up both callbacks again. The log isn't cleared, so a test
    // that calls this midway has to take() the old lines first.
    void make(const S::Timing& timing) {
        controller = std::make_unique<TransientSurfaceController>(timing, time);
        // Both callbacks write to one list, which is what lets a test check the order between an
        // event and a dismissal.
        controller->setOnEvent([this](const S::Event& event, Stage stage) {
            log << toString(event) + QStringLiteral(" → ") + toString(stage);
        });
        controller->setOnDismiss([this](S::Token token) { log << QStringLiteral("dismiss %1").arg(token); });
    }

    // Empties the log as it reads it, so each expectation covers just what happened since the
    // previous take().
    QStringList take() {
        const QStringList out = log;
        log.clear();
        return out;
    }

    // Declared ahead of the controller, so it is destroyed after it; the controller can still
    // withdraw its waits from the clock while it goes.
    FakeTime time;
    std::unique_ptr<TransientSurfaceController> controller;
    QStringList log;
};

TEST_F(ControllerTest, RunsTheLeaveGraceAndHandsTheDismissalToItsOwner) {
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    // Neither line carries a token yet. The exit's wait takes token 1 and the dismissal that
    // follows takes 2, as the later expectations show: waits and dismissals draw from one count.
    EXPECT_EQ(take(), (QStringList{"reveal(expanded) → expanded", "pointerExited → expanded"}));
    EXPECT_TRUE(controller->isWaiting(S::Timer::leaveGrace));

    time.advance(449ms);
    EXPECT_EQ(take(), QStringList{});
    time.advance(1ms);
    // The owner hears of the event, with the dismissing stage, before it is
    // asked to dismiss.
    EXPECT_EQ(take(), (QStringList{"timerFired(leaveGrace, 1) → dismissing", "dismiss 2"}));
    EXPECT_EQ(controller->stage(), Stage::dismissing);

    // Until the owner says it has gone, it stays dismissing.
    time.advance(10s);
    EXPECT_EQ(controller->stage(), Stage::dismissing);
    // Token 1 belonged to the wait, not to this dismissal. The event is still logged, but the
    // stage moves only for token 2.
    controller->finishDismissal(1);
    EXPECT_EQ(controller->stage(), Stage::dismissing);
    controller->finishDismissal(2);
    EXPECT_EQ(controller->stage(), Stage::hidden);
    EXPECT_EQ(take(), (QStringList{"dismissed(1) → dismissing", "dismissed(2) → hidden"}));
}

TEST_F(ControllerTest, ArmingATimerAgainReplacesItsWait) {
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    time.advance(200ms);
    // The second exit comes at 200 ms, so its wait ends at 650 ms. The advances below reach 600
    // ms, past the first wait's end, and then 650 ms exactly. The timer's token is 2 because the
    // first wait used up 1.
    controller->pointerExited();
    take();
    // The first wait would have ended 450 ms after the first exit.
    time.advance(400ms);
    EXPECT_EQ(take(), QStringList{});
    time.advance(50ms);
    EXPECT_EQ(take(), (QStringList{"timerFired(leaveGrace, 2) → dismissing", "dismiss 3"}));
    // A first wait left running beside the second, or a second dismissal, would show up here.
    time.advance(5s);
    EXPECT_EQ(take(), QStringList{});
}

TEST_F(ControllerTest, ACancelledTimerNeverFires) {
    make(hoverTiming);
    controller->pointerEntered();
    EXPECT_TRUE(controller->isWaiting(S::Timer::dwell));
    time.advance(100ms);
    // Leaves at 100 ms, before the 150 ms dwell is over.
    controller->pointerExited();
    EXPECT_FALSE(controller->isWaiting(S::Timer::dwell));
    time.advance(1s);
    EXPECT_EQ(take(), (QStringList{"pointerEntered → hidden", "pointerExited → hidden"}));
    // The cancelled wait is gone from the scheduler itself, not merely ignored when it comes due.
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(ControllerTest, EveryEventReachesObserversEvenWhenItChangesNothing) {
    QSignalSpy changed(controller.get(), &TransientSurfaceController::surfaceChanged);
    controller->close();
    controller->expand();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(take(), (QStringList{"close → hidden", "expand → hidden"}));
    // Closing or expanding a hidden surface leaves it equal to a newly made one, though both
    // events were announced.
    EXPECT_EQ(controller->surface(), S(panelTiming));
}

TEST_F(ControllerTest, ANewTimingAppliesFromTheNextArming) {
    QSignalSpy changed(controller.get(), &TransientSurfaceController::surfaceChanged);
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    S::Timing longer = panelTiming;
    longer.leaveGrace = 2s;
    controller->setTiming(longer);
    controller->setTiming(longer);
    // One signal each for the reveal, the exit and the first setTiming(). Setting an equal timing
    // again emits nothing.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(controller->stage(), Stage::expanded);
    EXPECT_TRUE(controller->isWaiting(S::Timer::leaveGrace));
    // The wait under way keeps its 450 ms.
    time.advance(450ms);
    EXPECT_EQ(controller->stage(), Stage::dismissing);
    // Ends the first dismissal, so that the second reveal starts from hidden. The wait had token
    // 1, hence 2 here.
    controller->finishDismissal(2);

    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    // The new grace holds to the millisecond: 1999 ms is too early and 2000 ms is enough.
    time.advance(1999ms);
    EXPECT_EQ(controller->stage(), Stage::expanded);
    time.advance(1ms);
    EXPECT_EQ(controller->stage(), Stage::dismissing);
}

TEST_F(ControllerTest, StopStartsOverWithoutCallingBack) {
    QSignalSpy changed(controller.get(), &TransientSurfaceController::surfaceChanged);
    // Stopping a surface that is already in its starting state changes nothing, so no signal goes
    // out.
    controller->stop();
    EXPECT_EQ(changed.count(), 0);

    controller->reveal(int(Stage::expanded));
    controller->close();
    EXPECT_EQ(take(), (QStringList{"reveal(expanded) → expanded", "close → dismissing", "dismiss 1"}));
    // Drops the signals of the reveal and the close, so the count below belongs to stop() alone.
    changed.clear();
    controller->stop();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(take(), QStringList{});
    EXPECT_EQ(controller->surface(), S(panelTiming));
    // The old dismissal's end finds the surface hidden.
    controller->finishDismissal(1);
    EXPECT_EQ(controller->stage(), Stage::hidden);

    // Timers armed before a reset never fire.
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    controller->stop();
    // Throws away the reveal and exit lines, so the empty log below speaks for the 10 seconds
    // after the reset.
    take();
    time.advance(10s);
    EXPECT_EQ(take(), QStringList{});
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(ControllerTest, AControllerGoneLeavesNoTimerBehind) {
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    EXPECT_EQ(time.pendingCount(), 1);
    controller.reset();
    EXPECT_EQ(time.pendingCount(), 0);
    // A wait left behind would now call into a destroyed controller.
    time.advance(10s);
}

// The scheduler's relative timers stand still while the machine sleeps: a
// wait that spans a sleep ends that much later.
TEST_F(ControllerTest, AWaitSpanningASleepEndsAfterItsWholeTimeAwake) {
    controller->reveal(int(Stage::expanded));
    controller->pointerExited();
    time.advance(100ms);
    // The ten minutes asleep count for nothing: 100 ms before and 349 ms after make 449 ms, and
    // the last millisecond completes the 450.
    time.sleep(std::chrono::minutes(10));
    EXPECT_EQ(controller->stage(), Stage::expanded);
    time.advance(349ms);
    EXPECT_EQ(controller->stage(), Stage::expanded);
    time.advance(1ms);
    EXPECT_EQ(controller->stage(), Stage::dismissing);
}

TEST_F(ControllerTest, WaitsAreRoundedUpToWholeMilliseconds) {
    // A dwell of 150.25 ms becomes 151 ms. Rounding down would fire at 150 ms, before the time
    // asked for had passed.
    make(S::Timing{150ms + 250us, 450ms, std::nullopt, true});
    controller->pointerEntered();
    time.advance(150ms);
    EXPECT_EQ(controller->stage(), Stage::hidden);
    time.advance(1ms);
    EXPECT_EQ(controller->stage(), Stage::expanded);
}

}  // namespace
}  // namespace quillet
