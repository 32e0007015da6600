// Touchpad scrolling made into gestures, and the monitor that hands them to
// the swipe from the grid's window: X11 gestures without phases end after an
// idle gap, mouse wheels pass, deltas keep Qt's sign, consumed events never
// reach the window.

#include "agenda/MonthSwipe.h"
#include "agenda/ScrollGesture.h"
#include "agenda/WheelMonitor.h"

#include "AgendaTestValues.h"
#include "platform/app/FakeTime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <vector>

namespace quillet {
namespace {

using namespace std::chrono_literals;

// Counts the wheel events that reach it.
class CountingWindow : public QWindow {
public:
    // Stays unchanged when the monitor consumes an event, which is how the tests tell swallowed
    // events from passed ones.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

// A static device, because events refer to it by pointer and it has to outlive them. It declares
// scrolling but not pixel scrolling.
const QPointingDevice& touchpad() {
    static const QPointingDevice device(QStringLiteral("test touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                                        QPointingDevice::PointerType::Finger,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
    return device;
}

// The defaults describe a phaseless event from the primary pointing device; a test overrides just
// what its case is about.
struct Wheel {
    QPoint pixels;
    QPoint angle;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    bool inverted = false;
};

class WheelMonitorTest : public testing::Test {
protected:
    WheelMonitorTest() {
        // Offsets in the tests are to be read against this width: 150 is half a page, 60 a fifth.
        swipe.setPageWidth(300);
        swipe.setHovering(true);
        // The callback plays the calendar's part: it records the page and reports the month change
        // back at once, which the swipe needs to come to rest at offset 0.
        swipe.install([this](int months) { pages.push_back(months); swipe.monthDidChange(months, true); }, &window);
    }

    // Sends one wheel event to the window `ms` after the previous one; the
    // fake clock moves on by as much.
    void send(const Wheel& w, int ms = 10) {
        // The clock moves before the event is delivered, so an idle end that falls due in between
        // happens first and the event then opens a new gesture. The event's own timestamp advances
        // equally, keeping both time sources in step.
        time.advance(std::chrono::milliseconds(ms));
        stamp += ms;
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), w.pixels, w.angle, Qt::NoButton, Qt::NoModifier, w.phase,
                          w.inverted, Qt::MouseEventNotSynthesized, w.device);
        event.setTimestamp(stamp);
        // Delivery is synchronous and passes the window's event filters before its handler, so the
        // results can be checked right after the call.
        QCoreApplication::sendEvent(&window, &event);
    }
    // Angle deltas count eighths of a degree, so the factor of 8 makes one pixel equal one degree.
    void pixels(int dx, int dy, int ms = 10) { send({QPoint(dx, dy), QPoint(dx * 8, dy * 8)}, ms); }

    // Declared ahead of the swipe, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    FakeTime time{test::berlin(2026, 3, 5, 9)};
    CountingWindow window;
    MonthSwipe swipe{time};
    std::vector<int> pages;
    quint64 stamp = 100000;
};

// Without pixel deltas and from a device that is no touchpad, even a sideways turn starts no
// gesture, so the swipe has not decided on a direction.
TEST_F(WheelMonitorTest, AMouseWheelPassesThrough) {
    send({QPoint(), QPoint(-120, 0)});
    send({QPoint(), QPoint(0, -120)});
    EXPECT_EQ(window.wheels, 2);
    EXPECT_FALSE(swipe.isHorizontal().has_value());
    EXPECT_EQ(swipe.offset(), 0);
}

// Five steps of -30 add up to -150. The gesture ends exactly 120 ms after the last event, and the
// page callback runs once the settling is over. Moving left gives page +1.
TEST_F(WheelMonitorTest, AHorizontalTouchpadSwipeIsSwallowedAndPages) {
    for (int i = 0; i < 5; ++i) pixels(-30, 2);
    EXPECT_EQ(window.wheels, 0);
    EXPECT_EQ(swipe.offset(), -150);
    EXPECT_FALSE(swipe.settlingPage()) << "the gesture has not ended yet";
    // The quiet after the last event ends it.
    time.advance(119ms);
    EXPECT_FALSE(swipe.settlingPage());
    time.advance(1ms);
    EXPECT_EQ(swipe.settlingPage(), 1);
    time.advance(1000ms);
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(swipe.offset(), 0);
}

TEST_F(WheelMonitorTest, AVerticalTouchpadScrollReachesTheWindow) {
    pixels(0, -12);
    pixels(-40, -2);  // turning sideways later changes nothing
    pixels(-40, 0);
    EXPECT_EQ(window.wheels, 3);
    EXPECT_EQ(swipe.offset(), 0);
    // A new gesture after the idle gap is decided afresh.
    time.advance(200ms);
    pixels(-40, 0);
    // Still three: this event was consumed, since the earlier vertical decision ended with its
    // gesture.
    EXPECT_EQ(window.wheels, 3);
    EXPECT_EQ(swipe.offset(), -40);
}

TEST_F(WheelMonitorTest, AnIdleGapSeparatesGestures) {
    pixels(-30, 0);
    // 100 ms is below the 120 ms gap, so both steps add up to -60. That is too little to turn a
    // page of 300, which is why no page is recorded afterwards.
    pixels(-30, 0, 100);  // within the gap: the same gesture
    EXPECT_EQ(swipe.distance(), -60);
    time.advance(1000ms);  // ends, springs back (slow), settles
    EXPECT_TRUE(pages.empty());
    pixels(-20, 0);
    EXPECT_EQ(swipe.distance(), -20) << "a new gesture starts from nothing";
}

TEST_F(WheelMonitorTest, DeltasKeepQtsSign) {
    // Whatever `inverted` says about the device's settings.
    send({QPoint(25, 0), QPoint(200, 0), Qt::NoScrollPhase, QPointingDevice::primaryPointingDevice(), true});
    EXPECT_EQ(swipe.offset(), 25);
    send({QPoint(15, 0), QPoint(120, 0), Qt::NoScrollPhase, QPointingDevice::primaryPointingDevice(), false});
    EXPECT_EQ(swipe.offset(), 40);
}

// With no pixel delta the angle is used: -240 eighths of a degree are 30 degrees, giving an offset
// of -30.
TEST_F(WheelMonitorTest, ATouchpadWithoutPixelDeltasScrollsByDegrees) {
    send({QPoint(), QPoint(-240, 0), Qt::NoScrollPhase, &touchpad()});
    EXPECT_EQ(window.wheels, 0);
    EXPECT_EQ(swipe.offset(), -30);
}

TEST_F(WheelMonitorTest, ReportedPhasesArePassedOn) {
    // The begin event carries no movement, so no direction can be chosen yet and it passes to the
    // window.
    send({QPoint(), QPoint(), Qt::ScrollBegin, &touchpad()});
    EXPECT_FALSE(swipe.isHorizontal().has_value());
    EXPECT_EQ(window.wheels, 1) << "an undecided event is not taken";
    send({QPoint(-40, 0), QPoint(-320, 0), Qt::ScrollUpdate, &touchpad()});
    send({QPoint(-80, 0), QPoint(-640, 0), Qt::ScrollUpdate, &touchpad()});
    EXPECT_EQ(swipe.offset(), -120);
    // Sent with no time elapsed, so the settling seen next can come only from the reported end and
    // not from the idle gap.
    send({QPoint(), QPoint(), Qt::ScrollEnd, &touchpad()}, 0);
    EXPECT_EQ(swipe.settlingPage(), 1) << "a reported end settles at once";
    send({QPoint(-30, 0), QPoint(-240, 0), Qt::ScrollMomentum, &touchpad()});
    EXPECT_EQ(window.wheels, 1) << "momentum after a taken swipe is swallowed";
    // The momentum delta of -30 is swallowed without being added to the distance of the finished
    // swipe.
    EXPECT_EQ(swipe.distance(), -120);
}

TEST_F(WheelMonitorTest, WithoutTheMonitorEverythingPasses) {
    swipe.removeMonitor();
    pixels(-30, 0);
    EXPECT_EQ(window.wheels, 1);
    EXPECT_EQ(swipe.offset(), 0);
}

// The deltas are those of a swipe that the watched window would lose, so only the choice of window
// explains why this event arrives.
TEST_F(WheelMonitorTest, OtherWindowsAreNotWatched) {
    CountingWindow other;
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(-30, 0), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&other, &event);
    EXPECT_EQ(other.wheels, 1);
    EXPECT_EQ(swipe.offset(), 0);
}

// Tests the gesture builder alone, with a handler that records each step. Event times are passed
// in seconds, separately from the fake clock that drives the idle timer.
TEST(ScrollGesture, PhaselessEventsBeginChangeAndEndAfterTheIdleGap) {
    FakeTime time{test::berlin(2026, 3, 5, 9)};
    std::vector<ScrollStep> steps;
    ScrollGesture gesture(time, [&](const ScrollStep& step) {
        steps.push_back(step);
        return true;
    });
    EXPECT_FALSE(gesture.feed({-30, 0, Qt::NoScrollPhase, false, 1.0})) << "a wheel makes no gesture";
    EXPECT_TRUE(steps.empty());

    EXPECT_TRUE(gesture.feed({-10, 1, Qt::NoScrollPhase, true, 1.0}));
    time.advance(50ms);
    EXPECT_TRUE(gesture.feed({-12, 0, Qt::NoScrollPhase, true, 1.05}));
    EXPECT_TRUE(gesture.isActive());
    time.advance(119ms);
    // At 119 ms of quiet there are still just two steps; one more millisecond adds the end.
    ASSERT_EQ(steps.size(), 2u);
    time.advance(1ms);
    EXPECT_FALSE(gesture.isActive());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].phase, unsigned(MonthSwipe::Began));
    // The first delta travels with the begin step, so no movement is lost in starting a gesture.
    EXPECT_EQ(steps[0].dx, -10);
    EXPECT_EQ(steps[0].dy, 1);
    EXPECT_EQ(steps[1].phase, unsigned(MonthSwipe::Changed));
    EXPECT_EQ(steps[1].dx, -12);
    EXPECT_EQ(steps[2].phase, unsigned(MonthSwipe::Ended));
    EXPECT_EQ(steps[2].dx, 0);
    // The generated end is stamped with the last event's time plus the idle gap, 1.05 + 0.12 =
    // 1.17, not with a reading of the fake clock. It carries no horizontal movement.
    EXPECT_DOUBLE_EQ(steps[2].timestamp, 1.05 + 0.12);
    EXPECT_FALSE(steps[2].isMomentum);

    EXPECT_TRUE(gesture.feed({-5, 0, Qt::NoScrollPhase, true, 2.0}));
    EXPECT_EQ(steps.back().phase, unsigned(MonthSwipe::Began));
}

}  // namespace
}  // namespace quillet
