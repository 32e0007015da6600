#pragma once

#include <QEasingCurve>
#include <QHashFunctions>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillet {

// A spring that carries an animation's progress from 0 to 1: a mass on a
// spring with the given stiffness and damping, starting at 0 with
// `initialVelocity` (in units of the whole distance per second) and coming to
// rest at 1. Times are in seconds.
struct Spring {
    Q_GADGET
    QML_VALUE_TYPE(spring)
    Q_PROPERTY(double mass MEMBER mass)
    Q_PROPERTY(double stiffness MEMBER stiffness)
    Q_PROPERTY(double damping MEMBER damping)
    Q_PROPERTY(double initialVelocity MEMBER initialVelocity)
    Q_PROPERTY(double dampingRatio READ dampingRatio)
    Q_PROPERTY(int durationMs READ durationMs)
    Q_PROPERTY(QEasingCurve easing READ easingCurve)

public:
    double mass = 1;
    double stiffness = 0;  // may be +infinity: the spring jumps to its end at once
    double damping = 0;    // may be +infinity: the spring does not move
    double initialVelocity = 0;

    bool operator==(const Spring&) const = default;

    // ζ = damping / (2·√(stiffness·mass)): 1 critically damped, below 1
    // overshooting, above 1 overdamped.
    double dampingRatio() const;

    // Progress and its rate of change at `t` seconds after the start: the
    // exact motion, for callers that step it frame by frame.
    Q_INVOKABLE double value(double t) const;
    Q_INVOKABLE double velocity(double t) const;

    // The time after which the progress stays within `Motion::settleTolerance`
    // of 1; +infinity for a spring that never settles (no damping, or
    // infinite damping, which does not move at all). 0 for infinite stiffness.
    double settlingDuration() const;

    // How long an animation driven by this spring runs: the settling
    // duration, but never more than `Motion::maximumAnimationDuration`.
    double animationDuration() const;
    int durationMs() const;

    // An easing curve over `animationDuration()` that ends exactly at 1.
    // Usable by any Qt animation, including QML's `easing` property. A
    // critically damped spring from rest is reproduced exactly (up to the
    // settle tolerance at the end); other springs are fitted with ten cubic
    // pieces (Qt's limit), which stay within the settle tolerance for bounces
    // up to 0.5 and overdamped springs, and drift for bouncier ones, whose
    // exact motion `value` gives.
    QEasingCurve easingCurve() const;
};

size_t qHash(const Spring& spring, size_t seed = 0) noexcept;

// One of the kit's named animations: either a spring given by response and
// damping fraction, or a timing curve of a fixed duration.
struct MotionAnimation {
    Q_GADGET
    QML_VALUE_TYPE(motionAnimation)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double dampingFraction MEMBER dampingFraction)
    Q_PROPERTY(double blendDuration MEMBER blendDuration)
    Q_PROPERTY(int durationMs READ durationMs)
    Q_PROPERTY(QEasingCurve easing READ easingCurve)

public:
    enum class Kind { Spring, EaseOut, EaseInOut, Linear };
    Q_ENUM(Kind)

    Kind kind = Kind::Linear;
    // Seconds: the curve's duration, or the spring's response (the period of
    // the undamped spring).
    double duration = 0;
    double dampingFraction = 1;  // springs only
    double blendDuration = 0;    // springs only; kept for callers that blend

    bool operator==(const MotionAnimation&) const = default;

    static MotionAnimation spring(double response, double dampingFraction, double blendDuration = 0);
    static MotionAnimation easeOut(double duration);
    static MotionAnimation easeInOut(double duration);
    static MotionAnimation linear(double duration);

    // The physical spring of a spring animation (mass 1, at rest at the start).
    Spring toSpring() const;

    // How long the animation runs: a curve's duration, a spring's
    // `Spring::animationDuration()` (about 1.47 × response when critically
    // damped).
    double runDuration() const;
    int durationMs() const;

    // The easing that reproduces the animation over `runDuration()`. Ease-out
    // and ease-in-out are the standard cubic curves (0, 0, 0.58, 1) and
    // (0.42, 0, 0.58, 1).
    QEasingCurve easingCurve() const;
};

size_t qHash(const MotionAnimation& animation, size_t seed = 0) noexcept;

// The kit's shared vocabulary of animation. Views pick a preset and, when the
// user asks to reduce motion, use `resolve` to swap it for the short
// ease-in-out (hover highlights keep `highlight`).
namespace Motion {

// Progress within this distance of the end counts as settled; a critically
// damped spring gets there after about 1.47 × its response.
inline constexpr double settleTolerance = 0.001;
// Animations of springs that settle late or never are cut off here.
inline constexpr double maximumAnimationDuration = 10.0;

// Presets, built once on first use and shared (thread-safe).
const MotionAnimation& press();      // spring, response 0.15, critically damped
const MotionAnimation& quick();      // spring, response 0.22, critically damped
const MotionAnimation& standard();   // spring, response 0.32, critically damped
const MotionAnimation& gentle();     // spring, response 0.42, critically damped
const MotionAnimation& highlight();  // ease-out, 0.12 s

// The stand-in for any preset under reduced motion: ease-in-out, 0.15 s.
// Built on every call.
MotionAnimation reducedMotionSubstitute();

// `animation` unchanged, or the reduced-motion substitute when `reduceMotion`.
MotionAnimation resolve(const MotionAnimation& animation, bool reduceMotion);

// A spring whose undamped period is `duration` seconds: bounce 0 is
// critically damped, above 0 it overshoots more as it grows (1 or more: no
// damping), below 0 it is overdamped (−1 or less: infinitely damped). A
// duration ≤ 0 gives infinite stiffness.
Spring spring(double duration, double bounce, double initialVelocity = 0);

// A spring that settles a flicked value: duration 0.3, bounce 0.2 when
// `bouncy` else 0, and initial velocity `velocity / distance` (0 when the
// distance is 0), that is in units of the distance still to go per second.
Spring settle(double velocity, double distance, bool bouncy);

// The distance a motion with `velocity` (points per second) travels while
// slowing by `decelerationRate` per millisecond: v/1000 · r/(1 − r).
double project(double velocity, double decelerationRate);

// Resistance past an edge: x·d·c / (|x|·c + d), about x·c for small
// offsets and approaching ±d for large ones.
double rubberBand(double offset, double dimension, double coefficient);

}  // namespace Motion

}  // namespace quillet
