/*
 * Computes each particle of a burst for a given time and draws it. paint() loops over the indexes
 * and calls particle(), which takes the particle's fixed traits from seed() and random() and moves
 * them on by the time. Nothing carries over between frames, so frames may be skipped or drawn
 * twice.
 */
#include "kit/onboarding/CelebrationBurst.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet::CelebrationBurst {
namespace {

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

double lifetime(Style style) { return style == Style::confetti ? 1.8 : 1.1; }

const QList<QColor>& colours() {
    // The desktop's named colours of these hues.
    static const QList<QColor> list{QColor(255, 45, 85),  QColor(255, 149, 0),  QColor(255, 204, 0),
                                    QColor(52, 199, 89),  QColor(0, 199, 190),  QColor(0, 122, 255),
                                    QColor(175, 82, 222)};
    return list;
}

const QPainterPath& starPath() {
    static const QPainterPath path = [] {
        QPainterPath star;
        for (int k = 0; k < 8; ++k) {
            // In 45° steps from -90°, which is up because y points down; even steps are the
            // points, odd ones the notches.
            const double angle = (k * 45.0 - 90.0) * std::numbers::pi / 180.0;
            const double radius = k % 2 == 0 ? 7.0 : 1.6;
            const QPointF point(radius * std::cos(angle), radius * std::sin(angle));
            if (k == 0) {
                star.moveTo(point);
            } else {
                star.lineTo(point);
            }
        }
        star.closeSubpath();
        return star;
    }();
    return path;
}

std::uint64_t seed(std::int64_t index, std::int64_t trigger) {
    return 7919u * std::uint64_t(index) + 104729u * std::uint64_t(trigger);
}

double random(std::uint64_t state, int k) {
    std::uint64_t z = state + std::uint64_t(k) * kGoldenGamma;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    // Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
    return double(z >> 11) * 0x1.0p-53;
}

double opacity(double progress) {
    if (progress <= 0.65) return 1;
    // At progress 0.825 this gives 1 - 0.175 / 0.35 = 0.5.
    return std::clamp(1 - (progress - 0.65) / 0.35, 0.0, 1.0);
}

// Each trait draws its own `k`; reusing one would tie two traits together, and changing one alters
// every burst's look.
Particle particle(Style style, int index, int trigger, double t) {
    const std::uint64_t s = seed(index, trigger);
    const double angle = kTwoPi * random(s, 2);
    const double progress = t / lifetime(style);
    Particle p;
    p.opacity = opacity(progress);
    if (style == Style::confetti) {
        const double speed = 260 + 300 * random(s, 3);
        // The distance covered per unit of speed while the speed decays as exp(-2.6·t). It levels
        // off at 1 / 2.6, so the fastest piece, at 560, gets at most about 215 points from its own
        // push.
        const double drag = (1 - std::exp(-2.6 * t)) / 2.6;
        p.offset = QPointF(std::cos(angle) * speed * drag,
                           (std::sin(angle) * speed - 220) * drag + 310 * t * t * 0.55);
        p.rotation = kTwoPi * random(s, 4) + (18 * random(s, 5) - 9) * t;
        // The cosine runs between 1 and -1, which narrows the piece to a line and mirrors it, like
        // paper turning over.
        p.scaleX = std::cos((4 + 6 * random(s, 6)) * t);
        p.scaleY = 1;
        p.colour = colours()[index % 7];
    } else {
        const double speed = 90 + 150 * random(s, 3);
        const double drag = (1 - std::exp(-3.2 * t)) / 3.2;
        p.offset = QPointF(std::cos(angle) * speed * drag, std::sin(angle) * speed * drag);
        // The sine reaches 0 again at progress 1 / 1.4, about 0.71, so a star has shrunk away
        // before its opacity gets to 0.
        const double scale = (0.6 + 0.6 * random(s, 4)) * std::sin(std::numbers::pi * std::min(1.0, 1.4 * progress));
        p.scaleX = scale;
        p.scaleY = scale;
        p.colour = index % 3 == 0 ? QColor(255, 204, 0) : QColor(Qt::white);
    }
    return p;
}

void paint(QPainter& painter, Style style, int count, int trigger, double t, QPointF origin) {
    if (count < 1 || t < 0 || t >= lifetime(style)) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    static const QPainterPath piece = [] {
        QPainterPath rect;
        rect.addRoundedRect(QRectF(-4, -2.5, 8, 5), 1.2, 1.2);
        return rect;
    }();
    for (int i = 0; i < count; ++i) {
        const Particle p = particle(style, i, trigger, t);
        painter.save();
        painter.setOpacity(p.opacity);
        // The calls apply to the path in reverse: it is scaled along its own axes, then turned,
        // then moved. Scaling after the turn would skew the pieces.
        painter.translate(origin + p.offset);
        if (style == Style::confetti) painter.rotate(p.rotation * 180 / std::numbers::pi);
        painter.scale(p.scaleX, p.scaleY);
        painter.setBrush(p.colour);
        painter.drawPath(style == Style::confetti ? piece : starPath());
        painter.restore();
    }
}

}  // namespace quillet::CelebrationBurst
