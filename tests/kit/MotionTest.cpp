/*
 * Tests springs, motion presets, easing curves and the projection and rubber-band helpers against
 * numbers the tests work out themselves. Spring positions run from 0 at the start to 1 at the
 * target, and are compared with closed formulas and with a numerical integration of the equation
 * of motion. Easing curves are then sampled against the spring they stand for, with progress 0 to
 * 1 spread over the spring's animation duration. The settle tolerance ties these parts together:
 * it decides when a spring counts as finished and how far a curve may stray from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <QPointF>

#include "kit/Motion.h"

namespace {

using namespace quillet;

// Expected values may be infinite: EXPECT_DOUBLE_EQ accepts two equal infinities, whereas
// EXPECT_NEAR would subtract them and get NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A spring's angular frequency is this over its duration, and with mass 1 the stiffness is the
// square of that frequency.
constexpr double kTwoPi = 2 * std::numbers::pi;

// Independent reference: integrates x'' = (−k(x − 1) − c·x') / m with RK4.
struct Reference {
    // Position as a fraction of the way, 0 at the start and 1 at the target; v is in the same unit
    // per second.
    double x;
    double v;
};

// The step count is fixed, so the step shrinks with `until`: 0.4 s gives steps of 2 µs. Stiffness
// and damping must be finite, since an infinite one would turn the sums into NaN.
Reference integrate(const Spring& s, double until) {
    const int steps = 200000;
    const double h = until / steps;
    double x = 0;
    double v = s.initialVelocity;
    // Takes a trial state instead of reading x and v, because RK4 also needs the acceleration at
    // points the spring has not reached.
    const auto accel = [&](double px, double pv) { return (-s.stiffness * (px - 1) - s.damping * pv) / s.mass; };
    for (int i = 0; i < steps; ++i) {
        const double k1x = v, k1v = accel(x, v);
        // Each pair of slopes is taken at a state reached with the pair before it, so these lines
        // cannot be reordered. Position and velocity must be probed together because the
        // acceleration depends on both.
        const double k2x = v + h / 2 * k1v, k2v = accel(x + h / 2 * k1x, v + h / 2 * k1v);
        const double k3x = v + h / 2 * k2v, k3v = accel(x + h / 2 * k2x, v + h / 2 * k2v);
        const double k4x = v + h * k3v, k4v = accel(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return {x, v};
}

TEST(MotionPresets, AreSharedAndHaveTheirParameters) {
    struct Row {
        const char* name;
        // A function rather than a reference, so that the test can call it twice and compare the
        // addresses it gets.
        const MotionAnimation& (*preset)();
        MotionAnimation expected;
    };
    // The first number is the duration in seconds. For the springs, the 1.0 after it makes them
    // critically damped, so they do not overshoot from rest.
    const Row rows[] = {
        {"press", Motion::press, {MotionAnimation::Kind::Spring, 0.15, 1.0, 0}},
        {"quick", Motion::quick, {MotionAnimation::Kind::Spring, 0.22, 1.0, 0}},
        {"standard", Motion::standard, {MotionAnimation::Kind::Spring, 0.32, 1.0, 0}},
        {"gentle", Motion::gentle, {MotionAnimation::Kind::Spring, 0.42, 1.0, 0}},
        {"highlight", Motion::highlight, {MotionAnimation::Kind::EaseOut, 0.12, 1.0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(&row.preset(), &row.preset());  // built once, shared
        EXPECT_EQ(row.preset(), row.expected);
    }
}

// A critical spring from rest is 0.1 % away when (1 + ωt)·e^(−ωt) = 0.001, which holds at ωt ≈
// 9.233. Divided by 2π that is about 1.4696 responses, whatever the response is.
TEST(MotionPresets, SpringsRunForAbout147TimesTheirResponse) {
    for (const MotionAnimation* preset : {&Motion::press(), &Motion::quick(), &Motion::standard(), &Motion::gentle()}) {
        SCOPED_TRACE(preset->duration);
        EXPECT_NEAR(preset->runDuration(), 1.4696 * preset->duration, 1e-4 * preset->duration);
        EXPECT_EQ(preset->durationMs(), std::lround(preset->runDuration() * 1000));
    }
    // For example 0.15 s · 1.4696 = 0.2204 s, which rounds to 220 ms.
    EXPECT_EQ(Motion::press().durationMs(), 220);
    EXPECT_EQ(Motion::quick().durationMs(), 323);
    EXPECT_EQ(Motion::standard().durationMs(), 470);
    EXPECT_EQ(Motion::gentle().durationMs(), 617);
    // A timing curve has no settling time, so its duration is its run time as it stands.
    EXPECT_EQ(Motion::highlight().durationMs(), 120);
}

TEST(MotionPresets, ResolveSwapsForTheShortEaseInOutUnderReducedMotion) {
    const MotionAnimation substitute = MotionAnimation::easeInOut(0.15);
    EXPECT_EQ(Motion::reducedMotionSubstitute(), substitute);
    // The 0.45 s linear animation is no preset; it shows that values made elsewhere are swapped as
    // well.
    for (const MotionAnimation& given : {Motion::press(), Motion::quick(), Motion::standard(), Motion::gentle(),
                                         Motion::highlight(), MotionAnimation::linear(0.45)}) {
        EXPECT_EQ(Motion::resolve(given, false), given);
        EXPECT_EQ(Motion::resolve(given, true), substitute);
    }
    EXPECT_EQ(substitute.durationMs(), 150);
}

TEST(MotionSpring, ParametersFromDurationAndBounce) {
    struct Row {
        double duration, bounce, velocity;
        double stiffness, damping, dampingRatio;
    };
    const double k05 = std::pow(kTwoPi / 0.5, 2);  // 157.91
    // The damping is 2·√k times the damping ratio. The ratio is 1 − bounce from 0 upwards and 1 /
    // (1 + bounce) below 0, so 0.3 gives 0.7 and −0.5 gives 2. Bounces beyond 1 or −1 act like 1
    // or −1, and a duration of zero or less gives infinite stiffness.
    const Row rows[] = {
        {0.5, 0, 0, k05, 2 * std::sqrt(k05), 1},
        {0.5, 0.3, 0, k05, 2 * std::sqrt(k05) * 0.7, 0.7},
        {0.5, -0.5, 1.5, k05, 2 * std::sqrt(k05) * 2, 2},
        {0.5, 1.5, 0, k05, 0, 0},
        {0.5, 1.0, 0, k05, 0, 0},
        {0.5, -1, 0, k05, kInf, kInf},
        {0.5, -3, 0, k05, kInf, kInf},
        {0, 0, 0, kInf, kInf, 1},
        {-1, 0.2, 0, kInf, kInf, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "duration " << row.duration << " bounce " << row.bounce);
        const Spring s = Motion::spring(row.duration, row.bounce, row.velocity);
        EXPECT_EQ(s.mass, 1);
        EXPECT_DOUBLE_EQ(s.stiffness, row.stiffness);
        EXPECT_DOUBLE_EQ(s.damping, row.damping);
        EXPECT_EQ(s.initialVelocity, row.velocity);
        // With infinite stiffness and damping the ratio would be infinity over infinity, so the
        // ratios in the last two rows are not compared.
        if (std::isfinite(row.stiffness)) {
            EXPECT_DOUBLE_EQ(s.dampingRatio(), row.dampingRatio);
        }
    }
    EXPECT_NEAR(Motion::spring(0.5, 0, 0).stiffness, 157.91, 0.005);
    EXPECT_NEAR(Motion::spring(0.5, 0, 0).damping, 25.13, 0.005);
}

// Computed plainly, the damping would be infinity times zero, which is NaN. NaN equals nothing,
// itself included, so such a spring would fail both the comparison with 0 and the one with an
// equal spring.
TEST(MotionSpring, InfiniteStiffnessWithoutDampingHasNoUndefinedDamping) {
    const Spring s = Motion::spring(0, 1.5, 0);
    EXPECT_EQ(s.stiffness, kInf);
    EXPECT_EQ(s.damping, 0);
    EXPECT_EQ(s, Motion::spring(0, 2, 0));
}

TEST(MotionSpring, Settle) {
    // The velocity is given in distance units and divided by the distance left: 200 / 100 = 2 ways
    // per second. The flag chooses between a bounce of 0.2 and none.
    EXPECT_EQ(Motion::settle(200, 100, true), Motion::spring(0.3, 0.2, 2));
    EXPECT_EQ(Motion::settle(200, 100, false), Motion::spring(0.3, 0, 2));
    // The sign is kept: −50 / 200 = −0.25, a start away from the target.
    EXPECT_EQ(Motion::settle(-50, 200, false), Motion::spring(0.3, 0, -0.25));
    // With no distance left there is nothing to divide by, so the velocity becomes 0 instead of
    // infinite.
    EXPECT_EQ(Motion::settle(200, 0, true), Motion::spring(0.3, 0.2, 0));
    EXPECT_EQ(Motion::settle(200, 0, true).initialVelocity, 0);
}

TEST(MotionSpring, ValuesFollowTheClosedForms) {
    // Critically damped from rest: x = 1 − (1 + ωt)·e^(−ωt).
    const double r = 0.32;
    const double w = kTwoPi / r;
    const Spring critical = Motion::spring(r, 0, 0);
    for (const double t : {0.0, 0.02, 0.05, 0.1, 0.2, 0.32, 0.47, 1.0}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(critical.value(t), 1 - (1 + w * t) * std::exp(-w * t), 1e-12);
        // This is the derivative of the position formula above, so position and velocity are
        // checked to belong together.
        EXPECT_NEAR(critical.velocity(t), w * w * t * std::exp(-w * t), 1e-9);
    }
    // Underdamped from rest: x = 1 − e^(−ζωt)(cos ω_d t + ζω/ω_d sin ω_d t).
    const Spring bouncy = Motion::spring(0.5, 0.3, 0);
    const double w0 = kTwoPi / 0.5;
    const double zeta = 0.7;
    // The damped frequency is real only for a ratio below 1; here it is 12.57 · 0.714 ≈ 8.97
    // rad/s.
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    for (const double t : {0.05, 0.1, 0.25, 0.5, 0.8}) {
        SCOPED_TRACE(t);
        const double expected =
            1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
        EXPECT_NEAR(bouncy.value(t), expected, 1e-12);
    }
    // Checkpoints of the standard preset's spring.
    EXPECT_NEAR(critical.value(0.05), 0.2575, 1e-4);
    // By hand: ω = 19.635, so ωt = 1.9635 and 1 − 2.9635 · e^(−1.9635) ≈ 0.5840. Fixed numbers
    // also catch a mistake shared by the formula above and the code.
    EXPECT_NEAR(critical.value(0.1), 0.5840, 1e-4);
    EXPECT_NEAR(critical.value(0.2), 0.9029, 1e-4);
    EXPECT_NEAR(critical.value(0.32), 0.9864, 1e-4);
}

TEST(MotionSpring, ValuesMatchTheIntegratedEquationOfMotion) {
    // Covers damping ratios below, at and above 1, starting at rest, towards the target and away
    // from it. Bounce −0.99 means a ratio of 100, where the two decay rates lie far apart and
    // rounding matters most.
    const Spring springs[] = {
        Motion::spring(0.32, 0, 0),  Motion::spring(0.3, 0.2, 2),   Motion::spring(0.4, -0.5, 0),
        Motion::spring(0.4, -0.5, -3), Motion::spring(0.3, 0, 12),  Motion::spring(0.5, 0.9, 0),
        Motion::spring(0.5, -0.99, 0), Motion::spring(0.25, 0.5, -4),
    };
    for (const Spring& s : springs) {
        for (const double t : {0.03, 0.15, 0.4}) {
            SCOPED_TRACE(testing::Message() << "k " << s.stiffness << " c " << s.damping << " v "
                                            << s.initialVelocity << " t " << t);
            const Reference ref = integrate(s, t);
            // Looser than for the closed forms, because the reference is itself an approximation.
            EXPECT_NEAR(s.value(t), ref.x, 1e-7);
            EXPECT_NEAR(s.velocity(t), ref.v, 1e-5);
        }
    }
}

TEST(MotionSpring, SettlingDuration) {
    struct Row {
        Spring spring;
        double expected;  // negative: only check the settling property
    };
    const Row rows[] = {
        {Motion::spring(0.32, 0, 0), 1.4696 * 0.32},
        {Motion::spring(0.15, 0, 0), 1.4696 * 0.15},
        {Motion::spring(0.3, 0.2, 2), -1},
        {Motion::spring(0.4, -0.5, 0), -1},
        {Motion::spring(0.3, 0, 20), -1},
        {Motion::spring(0.5, 0.6, -5), -1},
    };
    for (const Row& row : rows) {
        const Spring& s = row.spring;
        SCOPED_TRACE(testing::Message() << "k " << s.stiffness << " c " << s.damping << " v " << s.initialVelocity);
        // A bouncy spring passes through the target several times before it stays there, so the
        // first moment within the tolerance would be too early. Hence the check at this moment and
        // the scan of what follows.
        const double settle = s.settlingDuration();
        if (row.expected > 0) {
            EXPECT_NEAR(settle, row.expected, 1e-4);
        }
        // It is the last moment the spring is still 0.1 % away.
        EXPECT_NEAR(std::abs(s.value(settle) - 1), Motion::settleTolerance, 1e-9);
        // Scans from 1.01 to 5 times the settling time. ASSERT ends the test at the first miss
        // instead of reporting up to 400 of them.
        for (int i = 1; i <= 400; ++i) {
            const double t = settle * (1 + i / 100.0);
            ASSERT_LT(std::abs(s.value(t) - 1), Motion::settleTolerance) << "at " << t;
        }
        EXPECT_DOUBLE_EQ(s.animationDuration(), settle);
    }
}

TEST(MotionSpring, DegenerateSprings) {
    // Infinitely stiff: at the end at once.
    const Spring instant = Motion::spring(0, 0, 0);
    EXPECT_EQ(instant.settlingDuration(), 0);
    EXPECT_EQ(instant.durationMs(), 0);
    EXPECT_EQ(instant.value(0.001), 1);
    // Infinitely damped: never moves, so an animation has nothing to show.
    const Spring frozen = Motion::spring(0.3, -1, 0);
    EXPECT_EQ(frozen.value(5), 0);
    // It never settles, yet its animation lasts 0 and not the cap: waiting would show no movement.
    // The undamped spring below also never settles but does move, so it gets the cap.
    EXPECT_EQ(frozen.settlingDuration(), kInf);
    EXPECT_EQ(frozen.animationDuration(), 0);
    // Undamped: swings for ever; animations stop at the cap, on the target.
    const Spring undamped = Motion::spring(0.3, 1, 0);
    EXPECT_NEAR(undamped.value(0.3), 0, 1e-12);  // a full period: back at the start
    // Without damping from rest x = 1 − cos ωt, so half a period brings it to 2, as far beyond the
    // target as it began before it.
    EXPECT_NEAR(undamped.value(0.15), 2, 1e-12);
    EXPECT_EQ(undamped.settlingDuration(), kInf);
    EXPECT_EQ(undamped.animationDuration(), Motion::maximumAnimationDuration);
    // At the cap the spring may be anywhere in its swing, so the curve itself has to see to it
    // that progress 1 gives exactly the target.
    EXPECT_EQ(undamped.easingCurve().valueForProgress(1.0), 1.0);
}

// Largest distance between a spring and its easing curve over 2001 evenly spaced moments. Progress
// u stands for the time u · duration, so the animation duration must be finite.
double maxEasingError(const Spring& s) {
    const QEasingCurve curve = s.easingCurve();
    const double duration = s.animationDuration();
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double u = i / 2000.0;
        worst = std::max(worst, std::abs(curve.valueForProgress(u) - s.value(u * duration)));
    }
    return worst;
}

TEST(MotionEasing, PresetsUseTheExactCriticalCurve) {
    for (const MotionAnimation* preset : {&Motion::press(), &Motion::quick(), &Motion::standard(), &Motion::gentle()}) {
        SCOPED_TRACE(preset->duration);
        const QEasingCurve curve = preset->easingCurve();
        EXPECT_EQ(curve.type(), QEasingCurve::Custom);
        EXPECT_EQ(curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        // Scaled to end on the target: off by at most the settle tolerance.
        EXPECT_LE(maxEasingError(preset->toSpring()), Motion::settleTolerance * 1.01);
    }
}

TEST(MotionEasing, FittedCurvesFollowTheirSprings) {
    struct Row {
        const char* name;
        Spring spring;
        double bound;  // largest distance from the spring, of the whole way
    };
    // The last piece bends onto the target, which is up to the settle
    // tolerance away; the pieces before stay closer.
    const double tight = Motion::settleTolerance + 1e-6;
    // The last two rows are harder to fit and have wider bounds. Bounce 0.8 is a damping ratio of
    // 0.2, which swings about five times before it settles, all within the limited number of
    // segments.
    const Row rows[] = {
        {"settle bouncy", Motion::settle(200, 100, true), tight},
        {"settle flat", Motion::settle(-300, 100, false), tight},
        {"fast flick", Motion::settle(3000, 100, true), tight},
        {"bounce 0.3", Motion::spring(0.5, 0.3, 0), tight},
        {"bounce 0.5", Motion::spring(0.5, 0.5, 0), tight},
        {"overdamped", Motion::spring(0.4, -0.5, 0), tight},
        {"critical with velocity", Motion::spring(0.3, 0, 4), tight},
        {"critical against its way", Motion::spring(0.3, 0, -3), tight},
        {"not quite critical", MotionAnimation::spring(0.3, 0.999).toSpring(), tight},
        {"strongly overdamped", Motion::spring(0.2, -0.9, 0), 0.004},
        {"bounce 0.8", Motion::spring(0.4, 0.8, 0), 0.025},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QEasingCurve curve = row.spring.easingCurve();
        EXPECT_EQ(curve.type(), QEasingCurve::BezierSpline);
        // Qt 6.4 overruns its storage beyond ten segments.
        EXPECT_LE(curve.toCubicSpline().size(), 30);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        EXPECT_LT(maxEasingError(row.spring), row.bound);
    }
    // Overshoot survives the fit.
    const Spring bouncy = Motion::spring(0.5, 0.3, 0);
    const QEasingCurve curve = bouncy.easingCurve();
    // From rest this spring overshoots by e^(−π·0.7/√(1 − 0.49)) ≈ 0.046. A limit of 1.04 leaves
    // room for the fit error but fails if the curve is clamped to 1.
    double peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, curve.valueForProgress(i / 1000.0));
    EXPECT_GT(peak, 1.04);
}

// Progress of the standard cubic timing curve through (x1, y1), (x2, y2).
double cubicTiming(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of a Bézier curve from 0 to 1. The start point contributes nothing and the
    // end point gives the s³ term.
    const auto coord = [](double a, double b, double s) {
        return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s;
    };
    // Bisection finds the curve parameter whose x is the wanted time. It relies on x rising with
    // the parameter, which holds while x1 and x2 lie in 0 to 1; 80 halvings exhaust the precision
    // of a double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        (coord(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return coord(y1, y2, (lo + hi) / 2);
}

TEST(MotionEasing, TimingCurves) {
    const QEasingCurve easeOut = Motion::highlight().easingCurve();
    const QEasingCurve easeInOut = Motion::reducedMotionSubstitute().easingCurve();
    for (const double x : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(easeOut.valueForProgress(x), cubicTiming(0, 0, 0.58, 1, x), 1e-3);
        EXPECT_NEAR(easeInOut.valueForProgress(x), cubicTiming(0.42, 0, 0.58, 1, x), 1e-3);
    }
    // The two control points mirror each other about the middle, so half the time is half the way.
    EXPECT_NEAR(easeInOut.valueForProgress(0.5), 0.5, 1e-6);
    EXPECT_EQ(MotionAnimation::linear(0.45).easingCurve().type(), QEasingCurve::Linear);
}

TEST(MotionDistance, Project) {
    // The velocity is per second and the rate per millisecond: 1000 / 1000 · 0.998 / (1 − 0.998) =
    // 499.
    EXPECT_NEAR(Motion::project(1000, 0.998), 499, 1e-9);
    EXPECT_NEAR(Motion::project(-1000, 0.998), -499, 1e-9);
    EXPECT_NEAR(Motion::project(500, 0.99), 49.5, 1e-9);
    EXPECT_EQ(Motion::project(0, 0.998), 0);
}

TEST(MotionDistance, RubberBand) {
    struct Row {
        double offset, dimension, coefficient, expected;
    };
    // An offset of 100 gives 16500 / 355 ≈ 46.5. In the last two rows numerator and denominator
    // are both 0, and the result must be 0 and not NaN.
    const Row rows[] = {
        {0, 300, 0.55, 0},
        {100, 300, 0.55, 100 * 300 * 0.55 / (100 * 0.55 + 300)},
        {-100, 300, 0.55, -100 * 300 * 0.55 / (100 * 0.55 + 300)},
        {1, 300, 0.55, 0.55 * 300 / (0.55 + 300)},
        {0, 0, 0, 0},
        {50, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << " " << row.dimension << " " << row.coefficient);
        EXPECT_DOUBLE_EQ(Motion::rubberBand(row.offset, row.dimension, row.coefficient), row.expected);
    }
    for (const double x : {0.5, 3.0, 40.0, 400.0, 1e5, 1e9}) {
        const double damped = Motion::rubberBand(x, 300, 0.55);
        EXPECT_DOUBLE_EQ(Motion::rubberBand(-x, 300, 0.55), -damped);  // odd
        // The pull starts with a slope equal to the coefficient and flattens towards the
        // dimension, without reaching it even for 1e9.
        EXPECT_GT(damped, 0);
        EXPECT_LT(damped, 300);
        EXPECT_LE(damped, x * 0.55);
    }
    // The exact result is lower by about 0.0055² / 300 ≈ 1e-7, hence the tolerance.
    EXPECT_NEAR(Motion::rubberBand(0.01, 300, 0.55), 0.01 * 0.55, 2e-7);
    EXPECT_NEAR(Motion::rubberBand(1e9, 300, 0.55), 300, 1e-3);
}

TEST(MotionValues, EqualValuesHashAlike) {
    // A settle of 200 over 100 is the same spring as one with velocity 2, and equal values need
    // equal hashes to work as keys. Different values may share a hash, so below the values are
    // compared instead.
    EXPECT_EQ(qHash(Motion::spring(0.3, 0.2, 2)), qHash(Motion::settle(200, 100, true)));
    EXPECT_EQ(qHash(Motion::standard()), qHash(MotionAnimation::spring(0.32, 1.0)));
    EXPECT_NE(Motion::standard(), Motion::gentle());
}

}  // namespace
