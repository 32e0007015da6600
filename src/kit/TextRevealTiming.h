#pragma once

// When and how each glyph of a revealed text appears: glyphs fade in one
// after another in reading order, each rising into place and sharpening.

#include "kit/ViewEffects.h"

namespace quillet::TextRevealTiming {

// Seconds a reveal takes unless told otherwise.
inline constexpr double defaultDuration = 0.8;
// The longest a single glyph takes to appear.
inline constexpr double maximumFadeTime = 0.4;
// Points a glyph starts below its place, and its starting blur radius.
inline constexpr double rise = 6;
inline constexpr double blur = 6;
// Seconds of the fade that removes a revealed text as a whole.
inline constexpr double removalDuration = 0.15;

// How long one glyph takes: the smaller of `duration` and 0.4 s.
double fadeTime(double duration);
// The time between the starts of neighbouring glyphs, so that the last of
// `glyphCount` finishes at `duration` (when `duration` is at least 0.4 s);
// 0 for a single glyph.
double stagger(double duration, int glyphCount);
// Whether `elapsed` seconds into the reveal every glyph is drawn plainly.
bool isFinished(double elapsed, double duration);
// Glyph `index`'s progress 0…1 at `elapsed`: a cubic ease-out of its own
// time, 1 − (1 − t)³.
double glyphProgress(int index, int glyphCount, double elapsed, double duration);
// How glyph `index` is drawn: opacity p and, unless `reduceMotion`,
// (1 − p)·6 points low and blurred by (1 − p)·6.
EffectState glyphLook(int index, int glyphCount, double elapsed, double duration, bool reduceMotion);

}  // namespace quillet::TextRevealTiming
