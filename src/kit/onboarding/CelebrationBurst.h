#pragma once

// A short burst of confetti pieces or little stars. No particle is stored:
// each one's place, turn, flip and colour follow from its index, the burst's
// trigger and the seconds since the burst fired, so every frame is drawn
// afresh from these functions.
//
// The random numbers come from SplitMix64 started at a seed made of the
// index and the trigger. All of that arithmetic is unsigned 64-bit and wraps,
// so any index and trigger give a defined seed (and small ones the same
// values as plain signed arithmetic would).

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>

class QPainter;

namespace quillet::CelebrationBurst {

enum class Style { confetti, sparkles };

// How long a burst of the style lasts: 1.8 s for confetti, 1.1 s for sparkles.
double lifetime(Style style);
// Pink, orange, yellow, green, mint, blue, purple.
const QList<QColor>& colours();
// A four-pointed star: radius 7 at its points (the first points up), 1.6 between.
const QPainterPath& starPath();

// 7919 × index + 104729 × trigger, wrapping.
std::uint64_t seed(std::int64_t index, std::int64_t trigger);
// The k-th output of SplitMix64 started at `state`, as a number in [0, 1).
double random(std::uint64_t state, int k);

// 1 over the first 65 % of the lifetime, then falling straight to 0.
double opacity(double progress);

// Particle `index` of the burst `trigger`, `t` seconds in: its offset from
// the burst's origin (y down), its rotation in radians, its scale and
// colour, and its opacity.
struct Particle {
    QPointF offset;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    QColor colour;
    double opacity = 1;
};
Particle particle(Style style, int index, int trigger, double t);

// Draws the burst's `count` particles from `origin` (nothing once `t` has
// reached the lifetime).
void paint(QPainter& painter, Style style, int count, int trigger, double t, QPointF origin);

}  // namespace quillet::CelebrationBurst
