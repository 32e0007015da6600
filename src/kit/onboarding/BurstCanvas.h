#pragma once

// The painted item of a celebration burst. A change of `trigger` (not its
// first value) fires a burst, unless motion is reduced or `count` is below
// 1; firing again restarts it. While a burst lives, `active` is true and the
// view's frame animation hands each frame's time to `advance`, which
// redraws; once the style's lifetime has passed the burst ends and nothing
// is drawn or redrawn any more. Reduced motion turning on ends a burst at
// once. Takes no clicks and is hidden from assistive technologies.

#include <QAbstractAnimation>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "kit/onboarding/CelebrationBurst.h"

namespace quillet {

class BurstCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    // "confetti" or "sparkles".
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    // The start point, in fractions of the item's size.
    Q_PROPERTY(QPointF origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)

public:
    explicit BurstCanvas(QQuickItem* parent = nullptr);

    int trigger() const { return trigger_; }
    void setTrigger(int trigger);
    int count() const { return count_; }
    void setCount(int count);
    QString style() const;
    void setStyle(const QString& style);
    CelebrationBurst::Style burstStyle() const { return style_; }
    QPointF origin() const { return origin_; }
    void setOrigin(QPointF origin);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

    // A burst is recorded (the frame animation runs only then).
    bool active() const { return active_; }
    // Seconds since the burst fired.
    double elapsed() const { return elapsed_; }
    // The style of the recorded burst (copied when it fired).
    CelebrationBurst::Style firedStyle() const { return firedStyle_; }

    // Starts a burst now.
    void fire();
    // `seconds` more have passed: redraws, and ends the burst after its lifetime.
    void advance(double seconds);
    // The burst's time is `seconds` since it fired.
    void setElapsed(double seconds);

    void paint(QPainter* painter) override;

signals:
    void triggerChanged();
    void countChanged();
    void styleChanged();
    void originChanged();
    void reduceMotionChanged();
    void activeChanged();
    void elapsedChanged();

protected:
    void componentComplete() override;

private:
    // Runs for the fired burst's lifetime and gives the item its time.
    class Clock : public QAbstractAnimation {
    public:
        explicit Clock(BurstCanvas& canvas) : QAbstractAnimation(&canvas), canvas_(canvas) {}
        int duration() const override;
    protected:
        void updateCurrentTime(int ms) override;
    private:
        BurstCanvas& canvas_;
    };

    void setActive(bool active);

    Clock* clock_;

    int trigger_ = 0;
    int count_ = 0;
    CelebrationBurst::Style style_ = CelebrationBurst::Style::confetti;
    CelebrationBurst::Style firedStyle_ = CelebrationBurst::Style::confetti;
    QPointF origin_{0.5, 0.5};
    bool reduceMotion_ = false;
    bool active_ = false;
    bool complete_ = false;
    double elapsed_ = 0;
};

}  // namespace quillet
