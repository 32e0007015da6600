/*
 * Computes how a view is drawn part-way through appearing or disappearing, as functions of
 * progress that hold no state. Progress 0 is fully transparent and 1 is the view in place, for
 * `insertion` and `removal` alike, so an exit runs progress downwards. Those two choose the effect
 * by kind and by the reduced-motion setting, and the singleton at the end forwards QML calls to
 * the same functions.
 */
#include "kit/ViewEffects.h"

#include <QJSEngine>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/TextRevealTiming.h"

namespace quillet {

namespace ViewEffects {

namespace {

// Progress that overshoots, say 1.05, counts as 1; opacity stays within 0 to 1 and blur never
// turns negative.
double clamped(double progress) { return std::clamp(progress, 0.0, 1.0); }

// Grown from `scale` to full size, sharpened from `blur` and faded in.
EffectState grown(double scale, double blur, double progress) {
    const double p = clamped(progress);
    EffectState s;
    s.scale = scale + (1 - scale) * p;
    s.blur = blur * (1 - p);
    s.opacity = p;
    return s;
}

}  // namespace

EffectState identity() { return {}; }

// At progress 0.5 the view has blur 7, opacity 0.5 and sits 3 below its place.
EffectState blurRise(double progress) {
    const double p = clamped(progress);
    EffectState s;
    s.blur = 14 * (1 - p);
    s.opacity = p;
    s.dy = 6 * (1 - p);
    return s;
}

// Halfway this gives scale 0.98, blur 5 and opacity 0.5.
EffectState materialize(double progress) { return grown(0.96, 10, progress); }

// Starts one full width or height away on the given edge's side: with height 200 and progress
// 0.25, `Top` gives dy −150 at opacity 0.25. Without an edge only the fade remains.
EffectState slide(Edge edge, QSizeF size, double progress) {
    const double p = clamped(progress);
    EffectState s = fade(p);
    switch (edge) {
    case Edge::None:
        break;
    case Edge::Top:
        s.dy = -size.height() * (1 - p);
        break;
    case Edge::Bottom:
        s.dy = size.height() * (1 - p);
        break;
    case Edge::Leading:
        s.dx = -size.width() * (1 - p);
        break;
    case Edge::Trailing:
        s.dx = size.width() * (1 - p);
        break;
    }
    return s;
}

EffectState fade(double progress) {
    EffectState s;
    s.opacity = clamped(progress);
    return s;
}

EffectState blurReplace(double progress) { return grown(0.9, 8, progress); }

EffectState insertion(Kind kind, double progress, bool reduceMotion, Edge edge, QSizeF size) {
    // Tested before `reduceMotion` because this kind keeps its look under reduced motion, while
    // the others turn into a plain fade.
    if (kind == Kind::BlurReplace) return blurReplace(progress);
    if (reduceMotion) return fade(progress);
    switch (kind) {
    case Kind::BlurRise:
        return blurRise(progress);
    case Kind::Materialize:
        return materialize(progress);
    case Kind::Slide:
        return slide(edge, size, progress);
    case Kind::BlurReplace:
        return blurReplace(progress);
    }
    // Catches a number from QML that matches no kind.
    return fade(progress);
}

EffectState removal(Kind kind, double progress, bool reduceMotion, Edge edge, QSizeF size) {
    // Blur and rise belong to the entrance only; the other kinds leave by the look they came in
    // with.
    if (kind == Kind::BlurRise) return fade(progress);
    return insertion(kind, progress, reduceMotion, edge, size);
}

// One unit of travel makes two full swings: the first peak is at 0.125, and the offset is back at
// zero at 0.5 and 1, so a whole-number travel ends at rest.
double shakeOffset(double travel) { return std::sin(travel * std::numbers::pi * 4) * shakeAmplitude; }

// Raising the trigger by 1 moves the target one unit, which is one shake; under reduced motion the
// target stays 0 whatever the trigger.
double shakeTarget(int trigger, bool reduceMotion) { return reduceMotion ? 0 : double(trigger); }

}  // namespace ViewEffects

ViewEffectsSingleton* ViewEffectsSingleton::create(QQmlEngine*, QJSEngine*) { return new ViewEffectsSingleton; }

// Rounded, since truncating a product just below a whole number would lose a millisecond.
int ViewEffectsSingleton::shakeDurationMs() const { return int(std::lround(ViewEffects::shakeDuration * 1000)); }

MotionAnimation ViewEffectsSingleton::textRevealRemoval() const {
    return MotionAnimation::easeOut(TextRevealTiming::removalDuration);
}

EffectState ViewEffectsSingleton::blurRise(double progress) const { return ViewEffects::blurRise(progress); }

EffectState ViewEffectsSingleton::materialize(double progress) const { return ViewEffects::materialize(progress); }

EffectState ViewEffectsSingleton::slide(Edges::Edge edge, QSizeF size, double progress) const {
    return ViewEffects::slide(edge, size, progress);
}

EffectState ViewEffectsSingleton::insertion(int kind, double progress, bool reduceMotion, Edges::Edge edge,
                                            QSizeF size) const {
    return ViewEffects::insertion(ViewEffects::Kind(kind), progress, reduceMotion, edge, size);
}

EffectState ViewEffectsSingleton::removal(int kind, double progress, bool reduceMotion, Edges::Edge edge,
                                          QSizeF size) const {
    return ViewEffects::removal(ViewEffects::Kind(kind), progress, reduceMotion, edge, size);
}

double ViewEffectsSingleton::shakeOffset(double travel) const { return ViewEffects::shakeOffset(travel); }

double ViewEffectsSingleton::shakeTarget(int trigger, bool reduceMotion) const {
    return ViewEffects::shakeTarget(trigger, reduceMotion);
}

}  // namespace quillet
