#pragma once

#include <QObject>
#include <functional>
#include <QtQml/qqmlregistration.h>

#include "kit/Motion.h"

class QJSEngine;
class QQmlEngine;

namespace quillet {

// `Motion` in QML: the presets with their durations and easing curves, the
// spring and distance functions, and the reduced-motion setting that the app
// binds to the desktop's.
//
//   Behavior on y {
//       NumberAnimation {
//           readonly property var motion: Motion.resolve(Motion.standard, Motion.reducedMotion)
//           duration: motion.durationMs
//           easing: motion.easing
//       }
//   }
//
// Bindings must pass `Motion.reducedMotion` themselves (as above) so that
// they are re-evaluated when it changes.
//
// `withoutAnimation` runs changes that must not be seen moving (the panel
// going back to today as it opens): while `suspended` is true,
// PresetAnimation and MotionBehavior take no time, so what they animate
// stands at its end at once. Animations of their own read `suspended`.
class MotionSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(quillet::MotionAnimation press READ press CONSTANT)
    Q_PROPERTY(quillet::MotionAnimation quick READ quick CONSTANT)
    Q_PROPERTY(quillet::MotionAnimation standard READ standard CONSTANT)
    Q_PROPERTY(quillet::MotionAnimation gentle READ gentle CONSTANT)
    Q_PROPERTY(quillet::MotionAnimation highlight READ highlight CONSTANT)
    Q_PROPERTY(quillet::MotionAnimation reducedMotionSubstitute READ reducedMotionSubstitute CONSTANT)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(bool suspended READ isSuspended NOTIFY suspendedChanged)

public:
    // The one instance of the process, shared by every QML engine; main
    // thread only.
    static MotionSingleton* instance();
    // Called by the QML engine to obtain the singleton.
    static MotionSingleton* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    MotionAnimation press() const { return Motion::press(); }
    MotionAnimation quick() const { return Motion::quick(); }
    MotionAnimation standard() const { return Motion::standard(); }
    MotionAnimation gentle() const { return Motion::gentle(); }
    MotionAnimation highlight() const { return Motion::highlight(); }
    MotionAnimation reducedMotionSubstitute() const { return Motion::reducedMotionSubstitute(); }

    bool reducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool reducedMotion);

    bool isSuspended() const { return holds_ > 0; }
    // Runs `changes` with the kit's animations suspended, and keeps them
    // suspended until the event loop has handled what was posted by then,
    // so that views which follow the changes a turn later (a queued model
    // update) do not animate either. Main thread only; may nest.
    void withoutAnimation(const std::function<void()>& changes);

    Q_INVOKABLE quillet::MotionAnimation resolve(const quillet::MotionAnimation& animation, bool reduceMotion) const;
    Q_INVOKABLE quillet::Spring spring(double duration, double bounce, double initialVelocity) const;
    Q_INVOKABLE quillet::Spring settle(double velocity, double distance, bool bouncy) const;
    Q_INVOKABLE double project(double velocity, double decelerationRate) const;
    Q_INVOKABLE double rubberBand(double offset, double dimension, double coefficient) const;

signals:
    void reducedMotionChanged();
    void suspendedChanged();

private:
    MotionSingleton() = default;

    bool reducedMotion_ = false;
    int holds_ = 0;  // withoutAnimation calls not yet released
};

}  // namespace quillet
