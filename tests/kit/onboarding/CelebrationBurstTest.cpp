// The celebration burst: its random numbers, the particles' paths and
// fading, and the painted item that fires, restarts and ends bursts.

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QPainter>
#include <cmath>
#include <limits>

#include "kit/QuickViewFixture.h"
#include "kit/onboarding/BurstCanvas.h"
#include "kit/onboarding/CelebrationBurst.h"

// Statically linked QML plugins must be imported by the executable, or the QML import in the view
// test below would fail. The macro declares a global symbol, so it has to stay outside the
// namespaces.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet {
namespace {

namespace B = CelebrationBurst;

// The second argument picks the output in the sequence, counted from 1. The top 53 bits are scaled
// by 2^−53, which a double holds exactly, so plain equality is right here.
TEST(CelebrationBurst, TheGeneratorGivesSplitMixOutputs) {
    // The published first outputs of SplitMix64 from state 0.
    EXPECT_EQ(B::random(0, 1), double(0xE220A8397B1DCDAFull >> 11) * 0x1.0p-53);
    EXPECT_EQ(B::random(0, 2), double(0x6E789E6AA1B965F4ull >> 11) * 0x1.0p-53);
    struct Case {
        int index, trigger;
        std::uint64_t seed;
        double u2, u3;
    };
    // A seed is index × 7919 + trigger × 104729. For index 3 and trigger 1 that is 23757 + 104729
    // = 128486, or 0x1f5e6.
    const Case cases[] = {
        {0, 0, 0x0, 0.43152799704850997, 0.026433771592597743},
        {1, 0, 0x1eef, 0.8302874356293556, 0.015018938148817829},
        {3, 1, 0x1f5e6, 0.9456832226287883, 0.9707673329120426},
        {59, 2, 0xa5347, 0.4715898154781273, 0.2538841060533127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << ", " << c.trigger);
        EXPECT_EQ(B::seed(c.index, c.trigger), c.seed);
        EXPECT_DOUBLE_EQ(B::random(c.seed, 2), c.u2);
        EXPECT_DOUBLE_EQ(B::random(c.seed, 3), c.u3);
    }
}

TEST(CelebrationBurst, SeedsWrapInsteadOfOverflowing) {
    // The trigger −1 wraps to 2^64 − 104729. The sum has to be done in unsigned arithmetic, since
    // signed overflow is undefined in C++.
    EXPECT_EQ(B::seed(0, -1), 0xfffffffffffe66e7ull);
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(B::seed(big, big), 7919u * std::uint64_t(big) + 104729u * std::uint64_t(big));
    // The draws must stay below 1 even for extreme seeds, as the paths scale them into angles and
    // speeds.
    for (int k = 2; k <= 6; ++k) {
        const double u = B::random(B::seed(big, big), k);
        EXPECT_GE(u, 0);
        EXPECT_LT(u, 1);
    }
}

TEST(CelebrationBurst, ConfettiStartAtTheOriginAndFollowTheirPath) {
    // Index 7 takes the first of the seven colours again, and 59 is the last particle of a burst
    // of 60.
    for (int i : {0, 1, 7, 59}) {
        const B::Particle start = B::particle(B::Style::confetti, i, 3, 0);
        EXPECT_DOUBLE_EQ(start.offset.x(), 0);
        EXPECT_DOUBLE_EQ(start.offset.y(), 0);
        // One second in: the drag factor (1 − e^−2.6) / 2.6 and the gravity term 310 × 0.55.
        const std::uint64_t s = B::seed(i, 3);
        // Draw 2 sets the direction and draw 3 a speed from 260 to 560. Changing which draw feeds
        // which value changes each path.
        const double a = 2 * M_PI * B::random(s, 2);
        const double v = 260 + 300 * B::random(s, 3);
        const B::Particle later = B::particle(B::Style::confetti, i, 3, 1);
        EXPECT_NEAR(later.offset.x(), std::cos(a) * v * 0.356, 0.001 * v);
        // The y axis points down, so −220 throws the confetti upwards before gravity pulls it
        // back. The factor 0.356 is rounded from about 0.35605, which the tolerance covers by
        // growing with the speed.
        EXPECT_NEAR(later.offset.y(), (std::sin(a) * v - 220) * 0.356 + 170.5, 0.001 * (v + 220));
        EXPECT_EQ(later.colour, B::colours()[i % 7]);
        EXPECT_DOUBLE_EQ(later.scaleY, 1);
        // Draw 4 gives an angle within a full turn, and draw 5 adds between −9 and 9 radians after
        // one second.
        EXPECT_DOUBLE_EQ(later.rotation, 2 * M_PI * B::random(s, 4) + (18 * B::random(s, 5) - 9));
    }
    // The same trigger gives the same path, another trigger another one.
    EXPECT_EQ(B::particle(B::Style::confetti, 4, 2, 0.5).offset, B::particle(B::Style::confetti, 4, 2, 0.5).offset);
    EXPECT_NE(B::particle(B::Style::confetti, 4, 2, 0.5).offset, B::particle(B::Style::confetti, 4, 3, 0.5).offset);
}

TEST(CelebrationBurst, SparklesSpreadWithoutGravityAndShrinkAway) {
    const B::Particle start = B::particle(B::Style::sparkles, 2, 1, 0);
    EXPECT_EQ(start.offset, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(start.scaleX, 0);
    const std::uint64_t s = B::seed(2, 1);
    const double a = 2 * M_PI * B::random(s, 2);
    const B::Particle mid = B::particle(B::Style::sparkles, 2, 1, 0.5);
    // Drag is 3.2 for sparkles, so half a second gives (1 − e^−1.6) / 3.2, about 0.249. A star at
    // speed 90 has then moved about 22 units.
    const double f = (1 - std::exp(-1.6)) / 3.2;
    const double v = 90 + 150 * B::random(s, 3);
    EXPECT_NEAR(mid.offset.x(), std::cos(a) * v * f, 1e-9);
    EXPECT_NEAR(mid.offset.y(), std::sin(a) * v * f, 1e-9);
    EXPECT_DOUBLE_EQ(mid.scaleX, mid.scaleY);
    // Past 1 / 1.4 of the lifetime the stars are gone.
    EXPECT_NEAR(B::particle(B::Style::sparkles, 2, 1, 1.1 / 1.4).scaleX, 0, 1e-12);
    // Every third star is yellow, the others white.
    EXPECT_EQ(B::particle(B::Style::sparkles, 0, 1, 0.2).colour, QColor(255, 204, 0));
    EXPECT_EQ(B::particle(B::Style::sparkles, 3, 1, 0.2).colour, QColor(255, 204, 0));
    EXPECT_EQ(B::particle(B::Style::sparkles, 4, 1, 0.2).colour, QColor(Qt::white));
}

TEST(CelebrationBurst, ParticlesStayOpaqueThenFadeToTheEnd) {
    EXPECT_DOUBLE_EQ(B::lifetime(B::Style::confetti), 1.8);
    EXPECT_DOUBLE_EQ(B::lifetime(B::Style::sparkles), 1.1);
    // Opacity holds at 1 up to 0.65 and then falls in a straight line: at 0.825 it is (1 − 0.825)
    // / 0.35 = 0.5.
    const struct {
        double progress, opacity;
    } ramp[] = {{0, 1}, {0.5, 1}, {0.65, 1}, {0.825, 0.5}, {1, 0}};
    for (const auto& r : ramp) EXPECT_NEAR(B::opacity(r.progress), r.opacity, 1e-12) << r.progress;
    // Particles take seconds where the ramp takes progress, hence the factor of each style's
    // lifetime.
    EXPECT_NEAR(B::particle(B::Style::confetti, 0, 0, 1.8 * 0.825).opacity, 0.5, 1e-12);
    EXPECT_NEAR(B::particle(B::Style::sparkles, 0, 0, 1.1 * 0.825).opacity, 0.5, 1e-12);
}

TEST(CelebrationBurst, TheStarHasEightCornersPointingUpFirst) {
    const QPainterPath& star = B::starPath();
    // Stops here if the path is short, because elementAt must not be called out of range. Closing
    // the path may add elements beyond the eight corners.
    ASSERT_GE(star.elementCount(), 8);
    EXPECT_NEAR(star.elementAt(0).x, 0, 1e-9);
    EXPECT_NEAR(star.elementAt(0).y, -7, 1e-9);
    // Corners alternate between tips at radius 7 and notches at radius 1.6. The next tip lies to
    // the right, so the outline runs clockwise.
    EXPECT_NEAR(QLineF(QPointF(), QPointF(star.elementAt(1).x, star.elementAt(1).y)).length(), 1.6, 1e-9);
    EXPECT_NEAR(star.elementAt(2).x, 7, 1e-9);
}

// Makes the canvas as QML does: the values set in between are its first ones.
void make(BurstCanvas& canvas, int count, int trigger) {
    // QQuickItem makes these two calls protected, so they go through the interface, where they are
    // public.
    QQmlParserStatus& status = canvas;
    status.classBegin();
    canvas.setCount(count);
    canvas.setTrigger(trigger);
    status.componentComplete();
}

// Whether the canvas draws anything at its size.
bool drawsInk(BurstCanvas& canvas) {
    QImage image(int(canvas.width()), int(canvas.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which could otherwise be taken for ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.paint(&painter);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) return true;
        }
    }
    return false;
}

// Starts with 60 particles, trigger 0 and a real size. Without the size drawsInk would have no
// pixels to look at.
class BurstCanvasTest : public testing::Test {
protected:
    BurstCanvasTest() {
        canvas.setSize(QSizeF(200, 200));
        make(canvas, 60, 0);
    }
    BurstCanvas canvas;
};

TEST_F(BurstCanvasTest, TheFirstValuePlaysNothingAndEachChangeOneBurst) {
    // Even a nonzero first trigger counts as the starting value, not as a change.
    BurstCanvas fresh;
    make(fresh, 60, 4);
    EXPECT_FALSE(fresh.active());

    EXPECT_FALSE(canvas.active());
    EXPECT_FALSE(drawsInk(canvas));
    canvas.setTrigger(1);
    EXPECT_TRUE(canvas.active());
    EXPECT_TRUE(drawsInk(canvas));
    canvas.advance(1.0);
    EXPECT_TRUE(canvas.active());
    // 1.0 + 0.8 reaches the confetti lifetime of 1.8 exactly, and a burst is over at that moment,
    // not after it.
    canvas.advance(0.8);
    EXPECT_FALSE(canvas.active());
    EXPECT_FALSE(drawsInk(canvas));
    // Frames after the end change nothing.
    canvas.advance(0.1);
    EXPECT_DOUBLE_EQ(canvas.elapsed(), 1.8);
}

TEST_F(BurstCanvasTest, FiringAgainRestartsForAWholeLifetime) {
    canvas.setTrigger(1);
    canvas.advance(1.5);
    canvas.setTrigger(2);
    EXPECT_DOUBLE_EQ(canvas.elapsed(), 0);
    // Only a restarted clock leaves the burst active here, since 1.5 + 1.5 would be well past 1.8.
    canvas.advance(1.5);
    EXPECT_TRUE(canvas.active());
    canvas.advance(0.3);
    EXPECT_FALSE(canvas.active());
}

TEST_F(BurstCanvasTest, SparklesLastTheirOwnLifetime) {
    canvas.setStyle(QStringLiteral("sparkles"));
    canvas.setTrigger(1);
    canvas.advance(1.0);
    EXPECT_TRUE(canvas.active());
    // A style changed during a burst does not change the burst.
    canvas.setStyle(QStringLiteral("confetti"));
    // Brings the burst to 1.1 seconds, the end for sparkles. Had it taken over the confetti
    // lifetime, it would still be active.
    canvas.advance(0.1);
    EXPECT_FALSE(canvas.active());
}

TEST_F(BurstCanvasTest, NoParticlesPlayNothing) {
    canvas.setCount(0);
    canvas.setTrigger(1);
    EXPECT_FALSE(canvas.active());
    // A negative count is treated like zero.
    canvas.setCount(-3);
    canvas.setTrigger(2);
    EXPECT_FALSE(canvas.active());
}

TEST_F(BurstCanvasTest, ReducedMotionPlaysNothingAndEndsARunningBurst) {
    canvas.setTrigger(1);
    canvas.advance(0.2);
    canvas.setReduceMotion(true);
    EXPECT_FALSE(canvas.active());
    EXPECT_FALSE(drawsInk(canvas));
    // A change made under reduced motion is used up: turning the setting off does not play it
    // later, and only the next change fires.
    canvas.setTrigger(2);
    EXPECT_FALSE(canvas.active());
    canvas.setReduceMotion(false);
    EXPECT_FALSE(canvas.active());
    canvas.setTrigger(3);
    EXPECT_TRUE(canvas.active());
}

using CelebrationBurstView = test::QuickViewTest;

TEST_F(CelebrationBurstView, ItRedrawsOnlyWhileABurstLives) {
    // Runs the canvas in a real window, where its own animation moves it on instead of direct
    // calls to advance.
    ASSERT_TRUE(show(R"(import QtQuick
        import Quillet.Onboarding
        Window {
            id: shown
            width: 320; height: 400; color: "#f2f2f4"
            property int trigger: 0
            CelebrationBurst {
                objectName: "burst"; anchors.fill: parent
                trigger: shown.trigger; count: 60; origin: Qt.point(0.5, 0.25)
            }
        })"));
    auto* burst = find<BurstCanvas>("burst");
    ASSERT_TRUE(burst);
    // The animation that drives the frames is a child of the canvas. Its state shows whether the
    // item keeps asking for redraws while idle.
    auto* frames = burst->findChild<QAbstractAnimation*>();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->state(), QAbstractAnimation::Stopped);
    window->setProperty("trigger", 1);
    settle();
    EXPECT_EQ(frames->state(), QAbstractAnimation::Running);
    advance(304);
    EXPECT_NEAR(burst->elapsed(), 0.304, 0.02);
    const QImage shot = screenshot(QStringLiteral("celebration-burst"));
    EXPECT_GT(test::ink(shot, shot.rect()), 50);
    // 304 + 1600 = 1904 ms, past the 1800 ms that confetti live.
    advance(1600);
    EXPECT_FALSE(burst->active());
    EXPECT_EQ(frames->state(), QAbstractAnimation::Stopped);
    // The burst fills its parent, so accepting the left button would block clicks on whatever lies
    // below it.
    EXPECT_FALSE(burst->acceptedMouseButtons() & Qt::LeftButton);
}

}  // namespace
}  // namespace quillet
