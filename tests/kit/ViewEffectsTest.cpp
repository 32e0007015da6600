/*
 * Checks how progress through a view transition, 0 at the start and 1 for the settled view, turns
 * into blur, scale, opacity and offset. The first tests pin single curves to literal states, and
 * later ones check which curve insertion and removal pick for a kind and a reduced motion flag.
 * Those later tests mostly compare one call with another, so the numbers behind them are held by
 * the literal tests. The shake is apart from this: a plain offset driven by travel, where each
 * whole unit is one shake.
 */
#include <gtest/gtest.h>

#include "kit/ViewEffects.h"

namespace {

using namespace quillet;
using ViewEffects::Kind;

EffectState state(double blur, double scale, double opacity, double dx = 0, double dy = 0) {
    return EffectState{blur, scale, opacity, dx, dy};
}

// Fields are compared within 1e-12 because sums such as 0.96 + 0.04 × 0.25 need not be exact
// doubles. EXPECT rather than ASSERT lets one run report each field that differs.
void expectNear(const EffectState& actual, const EffectState& expected) {
    EXPECT_NEAR(actual.blur, expected.blur, 1e-12);
    EXPECT_NEAR(actual.scale, expected.scale, 1e-12);
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-12);
    EXPECT_NEAR(actual.dx, expected.dx, 1e-12);
    EXPECT_NEAR(actual.dy, expected.dy, 1e-12);
}

TEST(ViewEffects, BlurRiseStartsBlurredClearAndLowAndEndsAsItself) {
    expectNear(ViewEffects::blurRise(0), state(14, 1, 0, 0, 6));
    expectNear(ViewEffects::blurRise(0.5), state(7, 1, 0.5, 0, 3));
    expectNear(ViewEffects::blurRise(1), ViewEffects::identity());
}

TEST(ViewEffects, MaterializeGrowsFromNinetySixPercent) {
    expectNear(ViewEffects::materialize(0), state(10, 0.96, 0));
    // A quarter in, blur is 10 × 0.75 = 7.5 and scale is 0.96 + 0.04 × 0.25 = 0.97.
    expectNear(ViewEffects::materialize(0.25), state(7.5, 0.97, 0.25));
    expectNear(ViewEffects::materialize(1), ViewEffects::identity());
}

TEST(ViewEffects, ProgressOutsideTheTransitionIsHeldAtItsEnds) {
    // Springs that overshoot must not give negative blurs or opacities above 1.
    expectNear(ViewEffects::blurRise(1.2), ViewEffects::identity());
    // Without the clamp, −0.1 would give a blur of 11 and an opacity of −0.1.
    expectNear(ViewEffects::materialize(-0.1), ViewEffects::materialize(0));
}

TEST(ViewEffects, SlideMovesByTheViewsOwnExtentTowardsTheEdge) {
    const QSizeF size(120, 40);
    struct Row {
        Edge edge;
        double dx, dy;
    };
    for (const Row& row : {Row{Edge::Leading, -120, 0}, Row{Edge::Trailing, 120, 0}, Row{Edge::Top, 0, -40},
                           Row{Edge::Bottom, 0, 40}, Row{Edge::None, 0, 0}}) {
        SCOPED_TRACE(int(row.edge));
        expectNear(ViewEffects::slide(row.edge, size, 0), state(0, 1, 0, row.dx, row.dy));
        // A quarter of the distance is left at 0.75, so the leading row stands at −120 / 4 = −30.
        expectNear(ViewEffects::slide(row.edge, size, 0.75), state(0, 1, 0.75, row.dx / 4, row.dy / 4));
        expectNear(ViewEffects::slide(row.edge, size, 1), ViewEffects::identity());
    }
}

TEST(ViewEffects, BlurRiseLeavesWithAPlainFade) {
    expectNear(ViewEffects::removal(Kind::BlurRise, 0.3, false), ViewEffects::fade(0.3));
    expectNear(ViewEffects::insertion(Kind::BlurRise, 0.3, false), ViewEffects::blurRise(0.3));
}

TEST(ViewEffects, MaterializeAndSlideLeaveTheWayTheyCame) {
    const QSizeF size(50, 20);
    expectNear(ViewEffects::removal(Kind::Materialize, 0.4, false), ViewEffects::materialize(0.4));
    expectNear(ViewEffects::removal(Kind::Slide, 0.4, false, Edge::Bottom, size),
               ViewEffects::slide(Edge::Bottom, size, 0.4));
}

TEST(ViewEffects, UnderReducedMotionEveryTransitionIsAPlainFade) {
    const QSizeF size(50, 20);
    // BlurReplace is left out because it keeps its own curve under reduced motion.
    for (const Kind kind : {Kind::BlurRise, Kind::Materialize, Kind::Slide}) {
        SCOPED_TRACE(int(kind));
        for (const double p : {0.0, 0.4, 1.0}) {
            // A real edge and size are passed so that a slide ignoring the flag would show up,
            // with dx at −50 for progress 0.
            expectNear(ViewEffects::insertion(kind, p, true, Edge::Leading, size), ViewEffects::fade(p));
            expectNear(ViewEffects::removal(kind, p, true, Edge::Leading, size), ViewEffects::fade(p));
        }
    }
}

TEST(ViewEffects, BlurReplaceGrowsInAndShrinksAwayEvenUnderReducedMotion) {
    expectNear(ViewEffects::blurReplace(0), state(8, 0.9, 0));
    expectNear(ViewEffects::blurReplace(0.5), state(4, 0.95, 0.5));
    expectNear(ViewEffects::blurReplace(1), ViewEffects::identity());
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        expectNear(ViewEffects::insertion(Kind::BlurReplace, 0.3, reduced), ViewEffects::blurReplace(0.3));
        expectNear(ViewEffects::removal(Kind::BlurReplace, 0.3, reduced), ViewEffects::blurReplace(0.3));
    }
}

TEST(ViewEffects, AShakeSwingsTwiceToEachSideAndComesBack) {
    // The checked values fit 7 × sin(4π × travel): 0.125 gives sin(π/2) and 0.375 gives sin(3π/2).
    EXPECT_NEAR(ViewEffects::shakeOffset(0.125), 7, 1e-12);
    EXPECT_NEAR(ViewEffects::shakeOffset(0.375), -7, 1e-12);
    EXPECT_NEAR(ViewEffects::shakeOffset(2.125), 7, 1e-9);  // the third shake swings the same way
    for (const double travel : {0.0, 0.25, 0.5, 0.75, 1.0, 3.0}) {
        SCOPED_TRACE(travel);
        EXPECT_NEAR(ViewEffects::shakeOffset(travel), 0, 1e-9);
    }
    // The target is the travel to animate to, so three shakes end at 3, and reduced motion keeps
    // it at 0.
    EXPECT_EQ(ViewEffects::shakeTarget(3, false), 3);
    EXPECT_EQ(ViewEffects::shakeTarget(3, true), 0);
}

}  // namespace
