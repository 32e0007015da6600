/*
 * Drives the panel's show and hide against a host that writes each request down as text and a
 * clock moved by hand, so tests compare exact sequences and times. A show from hidden sets the
 * start frame and zero opacity, activates the window and animates it in. A hide starts a fade-out
 * and leaves one timer, which orders the window out 140 ms later unless a show has come in
 * between. Recorded calls pile up until take() empties them, so tests call it before the step they
 * check.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/model/AgendaEventFixture.h"
#include "app/panel/CalendarPanelPresentation.h"
#include "platform/app/FakeTime.h"

namespace {

using namespace quillet;
using namespace std::chrono_literals;
using Stage = TransientSurface::Stage;

// Whole numbers print without decimals, so a frame reads like "1320,28 360x640" and can be
// compared as a plain string.
QString rectText(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Records what the presentation asks of the window, as text.
class RecordingHost : public PanelPresentationHost {
public:
    void setPanelFrame(const QRectF& frame) override { calls << QStringLiteral("frame ") + rectText(frame); }
    void setPanelOpacity(qreal opacity) override { calls << QStringLiteral("opacity %1").arg(opacity); }
    void activatePanel() override {
        calls << QStringLiteral("activate");
        // Set by activation and cleared by ordering out alone, so a panel at opacity 0 still
        // counts as on screen.
        onScreen = true;
    }
    void animatePanel(const PanelAnimation& animation) override {
        // The second placeholder stays empty when the animation has no frame: a fade-out reads
        // "animate to 0 over 140 ms", while a fade-in also names its target frame.
        calls << QStringLiteral("animate to %1%2 over %3 ms")
                     .arg(animation.opacity)
                     .arg(animation.frame ? QStringLiteral(" at ") + rectText(*animation.frame) : QString())
                     .arg(animation.duration.count());
        // Kept whole because the text leaves out the easing, which tests read from here. take()
        // does not clear this list.
        animations.push_back(animation);
    }
    void orderOutPanel() override {
        calls << QStringLiteral("order out");
        onScreen = false;
    }

    // Returns the calls since the last take and empties the list, so the next comparison sees only
    // what came after.
    QStringList take() {
        QStringList out = calls;
        calls.clear();
        return out;
    }

    QStringList calls;
    std::vector<PanelAnimation> animations;
    bool onScreen = false;
};

class PresentationTest : public testing::Test {
protected:
    // The clock and the host are declared before the presentation that uses them, so they are
    // built first and destroyed last.
    FakeTime time{test::referenceNow()};
    RecordingHost host;
    CalendarPanelPresentation presentation{host, time};
    // The two frames differ in every number, so a recorded frame shows which of them was used.
    const QRectF target{1320, 34, 360, 640};
    const QRectF moved{1000, 40, 400, 700};
};

TEST_F(PresentationTest, FadesAHiddenPanelInFromAbove) {
    presentation.show(target, false);
    // The start frame is 34 - 6 = 28, above the target. Opacity 0 must come before the activation,
    // or the window would flash at full strength before fading in.
    EXPECT_EQ(host.take(), (QStringList{QStringLiteral("frame 1320,28 360x640"), QStringLiteral("opacity 0"),
                                        QStringLiteral("activate"),
                                        QStringLiteral("animate to 1 at 1320,34 360x640 over 200 ms")}));
    EXPECT_TRUE(presentation.isOpen());
    EXPECT_EQ(host.animations.back().easing, CalendarPanelPresentation::fadeInEasing());
    // Nothing waits for the fade-in.
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(PresentationTest, SlidesUpwardsOnABottomPanel) {
    presentation.show(target, false, true);
    // With the panel at the bottom the offset turns round: 34 + 6 = 40, so the window rises into
    // place.
    EXPECT_EQ(host.take().first(), QStringLiteral("frame 1320,40 360x640"));
}

TEST_F(PresentationTest, OnlyFadesUnderReducedMotion) {
    presentation.show(target, true);
    // The window starts at its target, y 34 and not 28. The animation still names the frame, but
    // only the opacity has any way to go.
    EXPECT_EQ(host.take(), (QStringList{QStringLiteral("frame 1320,34 360x640"), QStringLiteral("opacity 0"),
                                        QStringLiteral("activate"),
                                        QStringLiteral("animate to 1 at 1320,34 360x640 over 200 ms")}));
    presentation.hide();
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("animate to 0 over 140 ms")});
    time.advance(140ms);
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("order out")});
}

TEST_F(PresentationTest, ASecondShowDoesNothing) {
    presentation.show(target, false);
    host.take();
    // Even a different target is ignored while the panel is open: the window is neither moved nor
    // activated again.
    presentation.show(moved, false);
    EXPECT_TRUE(host.take().isEmpty());
}

TEST_F(PresentationTest, OrdersOutWhenTheFadeOutEnds) {
    presentation.show(target, false);
    time.advance(500ms);
    host.take();

    presentation.hide();
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("animate to 0 over 140 ms")});
    EXPECT_EQ(host.animations.back().easing, CalendarPanelPresentation::fadeOutEasing());
    EXPECT_FALSE(presentation.isOpen());
    EXPECT_EQ(presentation.surface().stage(), Stage::dismissing);

    // 139 ms is one short of the fade-out's 140, so this pins the ordering out to the end of the
    // animation and not before.
    time.advance(139ms);
    EXPECT_TRUE(host.take().isEmpty());
    EXPECT_TRUE(host.onScreen);
    time.advance(1ms);
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("order out")});
    EXPECT_EQ(presentation.surface().stage(), Stage::hidden);
    EXPECT_FALSE(host.onScreen);
}

TEST_F(PresentationTest, HideDuringTheFadeInFadesOutFromWhereItIs) {
    presentation.show(target, false);
    time.advance(100ms);
    host.take();
    presentation.hide();
    // The window animates from its current opacity; no jump first.
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("animate to 0 over 140 ms")});
    time.advance(140ms);
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("order out")});
}

TEST_F(PresentationTest, ASecondHideDoesNothing) {
    presentation.show(target, false);
    presentation.hide();
    host.take();
    presentation.hide();
    EXPECT_TRUE(host.take().isEmpty());
    // The second hide adds no timer of its own, so the window is ordered out once.
    EXPECT_EQ(time.pendingCount(), 1);
    time.advance(140ms);
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("order out")});
}

TEST_F(PresentationTest, HideWhileHiddenDoesNothing) {
    presentation.hide();
    EXPECT_TRUE(host.take().isEmpty());
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(PresentationTest, AShowDuringTheFadeOutKeepsThePanel) {
    presentation.show(target, false);
    presentation.hide();
    time.advance(70ms);
    host.take();

    presentation.show(moved, false);
    // Coming back, the panel keeps its frame and opacity and animates from there.
    EXPECT_EQ(host.take(), (QStringList{QStringLiteral("activate"),
                                        QStringLiteral("animate to 1 at 1000,40 400x700 over 200 ms")}));
    EXPECT_TRUE(presentation.isOpen());
    time.advance(500ms);
    EXPECT_TRUE(host.take().isEmpty());  // the old fade-out's end finds no matching token
    EXPECT_TRUE(host.onScreen);
    EXPECT_TRUE(presentation.isOpen());
}

TEST_F(PresentationTest, OnlyTheLatestFadeOutOrdersOut) {
    presentation.show(target, false);
    presentation.hide();  // token 1, ends at 140 ms
    time.advance(100ms);
    presentation.show(target, false);
    presentation.hide();  // token 2, ends at 240 ms
    host.take();
    time.advance(40ms);   // the first one's end
    EXPECT_TRUE(host.take().isEmpty());
    EXPECT_EQ(presentation.surface().stage(), Stage::dismissing);
    // 100 + 40 + 100 = 240 ms, the end of the second fade-out.
    time.advance(100ms);
    EXPECT_EQ(host.take(), QStringList{QStringLiteral("order out")});
    EXPECT_EQ(presentation.surface().stage(), Stage::hidden);

    // And the next show starts from hidden again.
    presentation.show(target, false);
    // The offset start frame is back, unlike for a show during a fade-out, which sets no frame at
    // all.
    EXPECT_EQ(host.take().first(), QStringLiteral("frame 1320,28 360x640"));
}

TEST(Presentation, ForgetsItsFadeOutWhenDestroyed) {
    FakeTime time{test::referenceNow()};
    RecordingHost host;
    {
        // The inner scope destroys the presentation while the clock and the host live on. One
        // timer is pending before that and none after, so the destructor must have cancelled it;
        // otherwise it would fire into a destroyed object.
        CalendarPanelPresentation presentation(host, time);
        presentation.show(QRectF(0, 0, 360, 640), false);
        presentation.hide();
        EXPECT_EQ(time.pendingCount(), 1);
    }
    EXPECT_EQ(time.pendingCount(), 0);
    host.take();
    time.advance(1s);
    EXPECT_TRUE(host.take().isEmpty());
}

TEST(Presentation, UsesThePanelsTimingAndCurves) {
    // The fade lengths are not among the values checked here; the tests above read them from the
    // recorded animations.
    const TransientSurface::Timing timing = CalendarPanelPresentation::surfaceTiming();
    EXPECT_EQ(timing.dwell, 150ms);
    EXPECT_EQ(timing.leaveGrace, 450ms);
    EXPECT_FALSE(timing.autoHide.has_value());
    EXPECT_FALSE(timing.hoverReveals);

    const QEasingCurve in = CalendarPanelPresentation::fadeInEasing();
    EXPECT_DOUBLE_EQ(in.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(in.valueForProgress(1), 1);
    // A quarter of the time covers more than three quarters of the way.
    EXPECT_GT(in.valueForProgress(0.25), 0.75);  // fast out of the start, gentle at the end
    const QEasingCurve out = CalendarPanelPresentation::fadeOutEasing();
    EXPECT_DOUBLE_EQ(out.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(out.valueForProgress(1), 1);
    EXPECT_LT(out.valueForProgress(0.5), 0.35);  // slow at the start
    // InQuad gives 0.5 * 0.5 = 0.25 halfway, so the curve must lie between 0.15 and 0.35 there.
    EXPECT_NEAR(out.valueForProgress(0.5), QEasingCurve(QEasingCurve::InQuad).valueForProgress(0.5), 0.1);
}

TEST(Presentation, StartsSixAwayTowardsTheTray) {
    const QRectF target(10, 100, 360, 640);
    // Above is 100 - 6 = 94 and below is 100 + 6 = 106. With reduced motion the target comes back
    // unchanged, even when the bottom flag is set.
    EXPECT_EQ(CalendarPanelPresentation::startFrame(target, false, false), QRectF(10, 94, 360, 640));
    EXPECT_EQ(CalendarPanelPresentation::startFrame(target, false, true), QRectF(10, 106, 360, 640));
    EXPECT_EQ(CalendarPanelPresentation::startFrame(target, true, true), target);
}

}  // namespace
