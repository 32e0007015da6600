#include "kit/Motion.h"

#include <QPointF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace quillet {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * std::numbers::pi;
// Damping ratios this close to 1 are solved as critically damped: the
// closed forms of the other two cases lose all precision near 1.
constexpr double kCriticalBand = 1e-6;
// Qt 6.4's Bezier-spline easing keeps room for ten segments and writes past
// it when given more, so fitted curves never use more than ten.
constexpr int kFitSegments = 10;
// Samples of the fit's knot placement.
constexpr int kKnotSamples = 1000;

// The motion of a spring as the offset y(t) = progress − 1, which starts at
// −1 with the spring's initial velocity and decays to 0.
struct Motion1D {
    enum Form { Instant, Frozen, Underdamped, Critical, Overdamped } form = Instant;
    // Underdamped: y = e^(−p·t)(a·cos(q·t) + b·sin(q·t)), p decay, q frequency.
    // Critical:    y = (a + b·t)·e^(−p·t).
    // Overdamped:  y = a·e^(p·t) + b·e^(q·t), p the slow rate, q the fast (both < 0).
    double a = 0, b = 0, p = 0, q = 0;

    double offset(double t) const {
        switch (form) {
        case Instant:
            return t > 0 ? 0 : -1;
        case Frozen:
            return -1;
        case Underdamped:
            return std::exp(-p * t) * (a * std::cos(q * t) + b * std::sin(q * t));
        case Critical:
            return (a + b * t) * std::exp(-p * t);
        case Overdamped:
            return a * std::exp(p * t) + b * std::exp(q * t);
        }
        return 0;
    }

    double rate(double t) const {
        switch (form) {
        case Instant:
        case Frozen:
            return 0;
        case Underdamped:
            return std::exp(-p * t) *
                   ((q * b - p * a) * std::cos(q * t) - (p * b + q * a) * std::sin(q * t));
        case Critical:
            return (b - p * (a + b * t)) * std::exp(-p * t);
        case Overdamped:
            return a * p * std::exp(p * t) + b * q * std::exp(q * t);
        }
        return 0;
    }

    // A time after which |offset| is certainly below `tolerance`.
    double upperBound(double tolerance) const {
        switch (form) {
        case Instant:
            return 0;
        case Frozen:
            return kInfinity;
        case Underdamped:
            if (p <= 0) return kInfinity;
            return std::log(std::hypot(a, b) / tolerance) / p;
        case Critical: {
            // (|a| + |b|·t)·e^(−p·t) falls from t = 1/p on.
            double t = 1 / p;
            while ((std::abs(a) + std::abs(b) * t) * std::exp(-p * t) >= tolerance) t *= 2;
            return t;
        }
        case Overdamped:
            return std::log((std::abs(a) + std::abs(b)) / tolerance) / -p;
        }
        return 0;
    }

    // A smooth bound of the fourth derivative's size, which sets the error
    // of a cubic piece.
    double fourthDerivativeBound(double t) const {
        switch (form) {
        case Instant:
        case Frozen:
            return 0;
        case Underdamped:
            return std::hypot(a, b) * std::pow(p * p + q * q, 2) * std::exp(-p * t);
        case Critical:
            return (std::pow(p, 4) * std::abs(a + b * t) + 4 * std::pow(p, 3) * std::abs(b)) * std::exp(-p * t);
        case Overdamped:
            return std::abs(a) * std::pow(p, 4) * std::exp(p * t) + std::abs(b) * std::pow(q, 4) * std::exp(q * t);
        }
        return 0;
    }
};

// Knots (as fractions of `duration`) that give every cubic piece about the
// same error: the error of a piece of length h grows as h^4 times the fourth
// derivative, so the knots split the integral of its fourth root evenly.
std::vector<double> fitKnots(const Motion1D& m, double duration) {
    std::vector<double> cumulative(kKnotSamples + 1, 0.0);
    double previous = std::pow(m.fourthDerivativeBound(0), 0.25);
    for (int i = 1; i <= kKnotSamples; ++i) {
        const double density = std::pow(m.fourthDerivativeBound(duration * i / kKnotSamples), 0.25);
        cumulative[i] = cumulative[i - 1] + (previous + density) / 2;
        previous = density;
    }
    std::vector<double> knots{0.0};
    const double total = cumulative.back();
    size_t j = 1;
    for (int k = 1; k < kFitSegments; ++k) {
        const double target = total * k / kFitSegments;
        while (j < cumulative.size() - 1 && cumulative[j] < target) ++j;
        const double span = cumulative[j] - cumulative[j - 1];
        const double within = span > 0 ? (target - cumulative[j - 1]) / span : 0;
        knots.push_back((double(j - 1) + within) / kKnotSamples);
    }
    knots.push_back(1.0);
    return knots;
}

Motion1D solve(const Spring& s) {
    Motion1D m;
    const double v = s.initialVelocity;
    if (!(s.mass > 0) || !std::isfinite(s.mass) || std::isinf(s.stiffness)) {
        m.form = Motion1D::Instant;
        return m;
    }
    if (!(s.stiffness > 0) || std::isinf(s.damping)) {
        m.form = Motion1D::Frozen;
        return m;
    }
    const double w0 = std::sqrt(s.stiffness / s.mass);
    const double zeta = s.damping / (2 * std::sqrt(s.stiffness * s.mass));
    if (std::abs(zeta - 1) < kCriticalBand) {
        m.form = Motion1D::Critical;
        m.p = w0;
        m.a = -1;
        m.b = v - w0;
    } else if (zeta < 1) {
        m.form = Motion1D::Underdamped;
        m.p = zeta * w0;
        m.q = w0 * std::sqrt(1 - zeta * zeta);
        m.a = -1;
        m.b = (v - m.p) / m.q;
    } else {
        m.form = Motion1D::Overdamped;
        const double root = std::sqrt(zeta * zeta - 1);
        m.p = -w0 / (zeta + root);  // slow rate, written to avoid cancellation
        m.q = -w0 * (zeta + root);  // fast rate
        m.b = (v + m.p) / (m.q - m.p);
        m.a = -1 - m.b;
    }
    return m;
}

// Physical spring of a given undamped period and damping ratio. A ratio of 0
// means no damping at all, also for an infinitely stiff spring.
Spring springOf(double period, double dampingRatio, double initialVelocity) {
    Spring s;
    s.mass = 1;
    s.stiffness = period <= 0 ? kInfinity : std::pow(kTwoPi / period, 2);
    s.damping = dampingRatio == 0 ? 0 : 2 * std::sqrt(s.stiffness) * dampingRatio;
    s.initialVelocity = initialVelocity;
    return s;
}

// ω·T at which a critically damped spring released from rest settles:
// (1 + a)·e^(−a) = tolerance.
double criticalSettleFactor() {
    static const double factor = [] {
        double a = 10;
        for (int i = 0; i < 50; ++i) {
            const double g = std::log1p(a) - a - std::log(Motion::settleTolerance);
            a -= g / (1 / (1 + a) - 1);
        }
        return a;
    }();
    return factor;
}

// The critically damped spring from rest over its settling time, scaled to
// end exactly at 1. The same curve serves every response.
qreal criticalSpringEasing(qreal progress) {
    const double a = criticalSettleFactor();
    const double x = a * progress;
    return (1 - (1 + x) * std::exp(-x)) / (1 - (1 + a) * std::exp(-a));
}

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

int toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return int(std::min(std::llround(seconds * 1000), (long long)INT_MAX));
}

}  // namespace

double Spring::dampingRatio() const {
    if (std::isinf(damping)) return kInfinity;
    if (damping == 0) return 0;
    return damping / (2 * std::sqrt(stiffness * mass));
}

double Spring::value(double t) const {
    if (t <= 0) return 0;
    return 1 + solve(*this).offset(t);
}

double Spring::velocity(double t) const {
    if (t < 0) return 0;
    return solve(*this).rate(t);
}

double Spring::settlingDuration() const {
    const Motion1D m = solve(*this);
    const double tolerance = Motion::settleTolerance;
    const double bound = m.upperBound(tolerance);
    if (bound <= 0 || std::isinf(bound)) return bound;
    // Walk back from the bound to the last moment the offset still reaches
    // the tolerance, then narrow it down.
    const int steps = 4096;
    const double step = bound / steps;
    double hi = bound;
    double lo = bound - step;
    while (lo > 0 && std::abs(m.offset(lo)) < tolerance) {
        hi = lo;
        lo -= step;
    }
    lo = std::max(lo, 0.0);
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (std::abs(m.offset(mid)) >= tolerance ? lo : hi) = mid;
    }
    return hi;
}

double Spring::animationDuration() const {
    const Motion1D m = solve(*this);
    // A spring that cannot move has nothing to show: the change happens at once.
    if (m.form == Motion1D::Instant || m.form == Motion1D::Frozen) return 0;
    return std::min(settlingDuration(), Motion::maximumAnimationDuration);
}

int Spring::durationMs() const { return toMilliseconds(animationDuration()); }

QEasingCurve Spring::easingCurve() const {
    const Motion1D m = solve(*this);
    const double duration = animationDuration();
    if (!(duration > 0)) return QEasingCurve(QEasingCurve::Linear);
    if (m.form == Motion1D::Critical && initialVelocity == 0) {
        QEasingCurve curve;
        curve.setCustomType(criticalSpringEasing);
        return curve;
    }
    // Cubic Hermite pieces through the exact positions and slopes, written as
    // Bezier segments. Their control points sit at thirds of each piece in
    // time, so Qt's lookup of a segment's parameter from the progress is
    // exact.
    const std::vector<double> knots = fitKnots(m, duration);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    double y0 = 0;
    double slope0 = initialVelocity * duration;
    for (size_t i = 1; i < knots.size(); ++i) {
        const double u0 = knots[i - 1];
        const double u1 = knots[i];
        const double h = u1 - u0;
        const double t1 = u1 * duration;
        const bool last = i + 1 == knots.size();
        const double y1 = last ? 1.0 : 1 + m.offset(t1);
        const double slope1 = m.rate(t1) * duration;
        curve.addCubicBezierSegment(QPointF(u0 + h / 3, y0 + slope0 * h / 3), QPointF(u1 - h / 3, y1 - slope1 * h / 3),
                                    QPointF(u1, y1));
        y0 = y1;
        slope0 = slope1;
    }
    return curve;
}

size_t qHash(const Spring& s, size_t seed) noexcept {
    return qHashMulti(seed, s.mass, s.stiffness, s.damping, s.initialVelocity);
}

MotionAnimation MotionAnimation::spring(double response, double dampingFraction, double blendDuration) {
    return MotionAnimation{Kind::Spring, response, dampingFraction, blendDuration};
}

MotionAnimation MotionAnimation::easeOut(double duration) { return MotionAnimation{Kind::EaseOut, duration, 1, 0}; }

MotionAnimation MotionAnimation::easeInOut(double duration) { return MotionAnimation{Kind::EaseInOut, duration, 1, 0}; }

MotionAnimation MotionAnimation::linear(double duration) { return MotionAnimation{Kind::Linear, duration, 1, 0}; }

Spring MotionAnimation::toSpring() const {
    if (kind != Kind::Spring) return springOf(0, 1, 0);
    return springOf(duration, dampingFraction, 0);
}

double MotionAnimation::runDuration() const {
    if (kind == Kind::Spring) return toSpring().animationDuration();
    return std::max(duration, 0.0);
}

int MotionAnimation::durationMs() const { return toMilliseconds(runDuration()); }

QEasingCurve MotionAnimation::easingCurve() const {
    switch (kind) {
    case Kind::Spring:
        return toSpring().easingCurve();
    case Kind::EaseOut:
        return cubic(0, 0, 0.58, 1);
    case Kind::EaseInOut:
        return cubic(0.42, 0, 0.58, 1);
    case Kind::Linear:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

size_t qHash(const MotionAnimation& a, size_t seed) noexcept {
    return qHashMulti(seed, int(a.kind), a.duration, a.dampingFraction, a.blendDuration);
}

namespace Motion {

const MotionAnimation& press() {
    static const MotionAnimation preset = MotionAnimation::spring(0.15, 1.0, 0);
    return preset;
}

const MotionAnimation& quick() {
    static const MotionAnimation preset = MotionAnimation::spring(0.22, 1.0, 0);
    return preset;
}

const MotionAnimation& standard() {
    static const MotionAnimation preset = MotionAnimation::spring(0.32, 1.0, 0);
    return preset;
}

const MotionAnimation& gentle() {
    static const MotionAnimation preset = MotionAnimation::spring(0.42, 1.0, 0);
    return preset;
}

const MotionAnimation& highlight() {
    static const MotionAnimation preset = MotionAnimation::easeOut(0.12);
    return preset;
}

MotionAnimation reducedMotionSubstitute() { return MotionAnimation::easeInOut(0.15); }

MotionAnimation resolve(const MotionAnimation& animation, bool reduceMotion) {
    return reduceMotion ? reducedMotionSubstitute() : animation;
}

Spring spring(double duration, double bounce, double initialVelocity) {
    double dampingRatio = 1;
    if (bounce <= -1) {
        dampingRatio = kInfinity;
    } else if (bounce < 0) {
        dampingRatio = 1 / (bounce + 1);
    } else if (bounce > 0) {
        dampingRatio = 1 - std::min(1.0, bounce);
    }
    return springOf(duration, dampingRatio, initialVelocity);
}

Spring settle(double velocity, double distance, bool bouncy) {
    return spring(0.3, bouncy ? 0.2 : 0, distance == 0 ? 0 : velocity / distance);
}

double project(double velocity, double decelerationRate) {
    return velocity / 1000 * decelerationRate / (1 - decelerationRate);
}

double rubberBand(double offset, double dimension, double coefficient) {
    const double denominator = std::abs(offset) * coefficient + dimension;
    if (offset == 0 || denominator == 0) return 0;
    return offset * dimension * coefficient / denominator;
}

}  // namespace Motion

}  // namespace quillet
