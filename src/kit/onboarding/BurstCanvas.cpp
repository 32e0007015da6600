/*
 * Turns a changed trigger into a timed burst. fire() copies the style, sets the time to 0 and
 * starts `clock_`, whose ticks reach setElapsed; that stores the time, asks for a redraw and, at
 * the lifetime, stops the clock and goes inactive. paint() hands the stored state to
 * CelebrationBurst.
 */
#include "kit/onboarding/BurstCanvas.h"

#include <QPainter>
#include <cmath>

namespace quillet {

// Milliseconds, rounded: 1.8 s gives 1800. It reads the fired style, so fire() has to set that
// before it starts the clock.
int BurstCanvas::Clock::duration() const {
    return int(std::lround(CelebrationBurst::lifetime(canvas_.firedStyle()) * 1000));
}

void BurstCanvas::Clock::updateCurrentTime(int ms) { canvas_.setElapsed(ms / 1000.0); }

BurstCanvas::BurstCanvas(QQuickItem* parent) : QQuickPaintedItem(parent), clock_(new Clock(*this)) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setOpaquePainting(false);
    setAntialiasing(true);
}

void BurstCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // The values set while the item was made are its first ones.
    complete_ = true;
}

void BurstCanvas::setTrigger(int trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    emit triggerChanged();
    // Until the component is complete a new value is only stored, so an initial binding fires
    // nothing.
    if (complete_) fire();
}

void BurstCanvas::setCount(int count) {
    if (count == count_) return;
    count_ = count;
    emit countChanged();
    update();
}

QString BurstCanvas::style() const {
    return style_ == CelebrationBurst::Style::confetti ? QStringLiteral("confetti") : QStringLiteral("sparkles");
}

// Any name but "sparkles" means confetti. No redraw is needed, as a running burst keeps
// `firedStyle_`.
void BurstCanvas::setStyle(const QString& style) {
    const auto value =
        style == QLatin1String("sparkles") ? CelebrationBurst::Style::sparkles : CelebrationBurst::Style::confetti;
    if (value == style_) return;
    style_ = value;
    emit styleChanged();
}

void BurstCanvas::setOrigin(QPointF origin) {
    if (origin == origin_) return;
    origin_ = origin;
    emit originChanged();
    update();
}

void BurstCanvas::setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
    if (on) {
        clock_->stop();
        setActive(false);
    }
}

void BurstCanvas::fire() {
    if (reduceMotion_ || count_ < 1) return;
    // start() does nothing on a running animation, so a restart has to stop it first.
    clock_->stop();
    firedStyle_ = style_;
    elapsed_ = 0;
    emit elapsedChanged();
    setActive(true);
    clock_->start();
}

void BurstCanvas::advance(double seconds) {
    if (seconds > 0) setElapsed(elapsed_ + seconds);
}

void BurstCanvas::setElapsed(double seconds) {
    if (!active_) return;
    // Capped, so a late frame at 1.83 s reports 1.8 s for confetti and still meets the end test
    // below.
    elapsed_ = std::min(seconds, CelebrationBurst::lifetime(firedStyle_));
    emit elapsedChanged();
    if (elapsed_ >= CelebrationBurst::lifetime(firedStyle_)) {
        clock_->stop();
        setActive(false);
    }
    update();
}

void BurstCanvas::setActive(bool active) {
    if (active == active_) {
        update();
        return;
    }
    active_ = active;
    emit activeChanged();
    update();
}

void BurstCanvas::paint(QPainter* painter) {
    if (!active_) return;
    CelebrationBurst::paint(*painter, firedStyle_, count_, trigger_, elapsed_,
                            QPointF(width() * origin_.x(), height() * origin_.y()));
}

}  // namespace quillet
