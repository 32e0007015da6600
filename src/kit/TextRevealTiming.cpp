/*
 * Computes a glyph's look from the elapsed time alone, keeping no state. Glyphs start one
 * `stagger` apart and each fades for `fadeTime`, so the last ends with the reveal.
 */
#include "kit/TextRevealTiming.h"

#include <algorithm>

namespace quillet::TextRevealTiming {

double fadeTime(double duration) { return std::min(duration, maximumFadeTime); }

double stagger(double duration, int glyphCount) {
    // Also keeps the division below from dividing by zero.
    if (glyphCount <= 1) return 0;
    // With a duration of 0.8, a fade of 0.3 and 6 glyphs, starts are 0.1 apart: the last begins at
    // 0.5 and ends at 0.8.
    return std::max(duration - fadeTime(duration), 0.0) / (glyphCount - 1);
}

bool isFinished(double elapsed, double duration) { return elapsed >= duration; }

double glyphProgress(int index, int glyphCount, double elapsed, double duration) {
    if (isFinished(elapsed, duration)) return 1;
    const double fade = fadeTime(duration);
    const double start = index * stagger(duration, glyphCount);
    // A fade of no time (a reveal of no duration) is over as soon as it starts.
    const double t = fade > 0 ? std::clamp((elapsed - start) / fade, 0.0, 1.0) : (elapsed >= start ? 1.0 : 0.0);
    const double rest = 1 - t;
    // Eases out: halfway through its fade a glyph is already at 0.875.
    return 1 - rest * rest * rest;
}

EffectState glyphLook(int index, int glyphCount, double elapsed, double duration, bool reduceMotion) {
    const double p = glyphProgress(index, glyphCount, elapsed, duration);
    EffectState look;
    look.opacity = p;
    if (!reduceMotion) {
        look.dy = (1 - p) * rise;
        look.blur = (1 - p) * blur;
    }
    return look;
}

}  // namespace quillet::TextRevealTiming
