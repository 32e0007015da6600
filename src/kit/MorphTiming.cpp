/*
 * Derives the animations of a morphing surface from a `MorphTiming` and a few flags, without
 * changing state. Durations are scaled by `atSpeed` where an animation is made, so functions that
 * build on a finished one must not scale it again; a delay lies outside the `MotionAnimation` and
 * is divided separately. `phase` picks the animation that times a show or hide, and
 * `phaseCompletion` turns it into the moment of the report.
 */
#include "kit/MorphTiming.h"

#include <algorithm>
#include <cmath>

namespace quillet {

const MorphTiming& MorphTiming::defaults() {
    static const MorphTiming timing;
    return timing;
}

// Zero, negative and NaN delays fail the test and give 0; 0.09 s gives 90.
int DelayedAnimation::delayMs() const { return delay > 0 ? int(std::lround(delay * 1000)) : 0; }

namespace MorphAnimations {

namespace {

// A speed of 0 or less (or not a number) would stop time; such timings run
// at the normal speed.
double effectiveSpeed(double speed) { return speed > 0 && std::isfinite(speed) ? speed : 1.0; }

MotionAnimation reduced(const MorphTiming& timing) {
    return atSpeed(Motion::reducedMotionSubstitute(), timing.speed);
}

MotionAnimation morphSpring(const MorphTiming& timing, double response) {
    return atSpeed(MotionAnimation::spring(response, 1.0, 0), timing.speed);
}

}  // namespace

MotionAnimation atSpeed(MotionAnimation animation, double speed) {
    animation.duration /= effectiveSpeed(speed);
    return animation;
}

MotionAnimation morph(const MorphTiming& timing, bool reduceMotion) {
    return reduceMotion ? reduced(timing) : morphSpring(timing, timing.duration);
}

std::optional<MotionAnimation> resize(const MorphTiming& timing, bool reduceMotion) {
    if (reduceMotion) return std::nullopt;
    return morph(timing, false);
}

std::optional<MotionAnimation> fade(const MorphTiming& timing, bool reduceMotion, bool presented, bool seedIsSolid) {
    // A hide still fades on a solid seed, because `seedIsSolid` counts only together with
    // `presented`.
    if (reduceMotion || (presented && seedIsSolid)) return std::nullopt;
    return morph(timing, false);
}

DelayedAnimation contentInsertion(const MorphTiming& timing, bool reduceMotion) {
    if (reduceMotion) return {reduced(timing), 0};
    // At speed 2 the default wait of 0.09 s becomes 0.045 s, in step with the spring's response
    // going from 0.4 to 0.2.
    return {morphSpring(timing, timing.duration), timing.contentDelay / effectiveSpeed(timing.speed)};
}

MotionAnimation contentRemoval(const MorphTiming& timing, bool reduceMotion) {
    return reduceMotion ? reduced(timing) : atSpeed(MotionAnimation::easeOut(0.14), timing.speed);
}

EffectState contentInsertionStart(const MorphTiming& timing, bool reduceMotion) {
    EffectState s;
    s.opacity = 0;
    if (!reduceMotion) {
        s.blur = timing.blur;
        s.scale = 0.9;
    }
    return s;
}

EffectState contentRemovalEnd(const MorphTiming& timing, bool reduceMotion) {
    EffectState s;
    s.opacity = 0;
    if (!reduceMotion) {
        s.blur = timing.blur * 0.5;
        s.scale = 0.96;
    }
    return s;
}

DelayedAnimation phase(const MorphTiming& timing, bool reduceMotion, bool showing) {
    if (reduceMotion) return {reduced(timing), 0};
    if (showing) return contentInsertion(timing, false);
    // The floor equals the length of the ease-out in `contentRemoval`, and both are divided by the
    // speed. A timing with duration 0.05 thus still gives the hide a response of 0.14.
    return {morphSpring(timing, std::max(0.14, timing.duration)), 0};
}

double phaseCompletion(const MorphTiming& timing, bool reduceMotion, bool showing) {
    const DelayedAnimation p = phase(timing, reduceMotion, showing);
    // With the defaults a show reports after 0.09 + 0.4 = 0.49 s. Hides, and curves that are not
    // springs, count their full `runDuration()` instead.
    const bool logical = showing && p.animation.kind == MotionAnimation::Kind::Spring;
    return p.delay + (logical ? p.animation.duration : p.animation.runDuration());
}

}  // namespace MorphAnimations

}  // namespace quillet
