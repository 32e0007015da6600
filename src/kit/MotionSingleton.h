#pragma once

#include <QObject>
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

    Q_INVOKABLE quillet::MotionAnimation resolve(const quillet::MotionAnimation& animation, bool reduceMotion) const;
    Q_INVOKABLE quillet::Spring spring(double duration, double bounce, double initialVelocity) const;
    Q_INVOKABLE quillet::Spring settle(double velocity, double distance, bool bouncy) const;
    Q_INVOKABLE double project(double velocity, double decelerationRate) const;
    Q_INVOKABLE double rubberBand(double offset, double dimension, double coefficient) const;

signals:
    void reducedMotionChanged();

private:
    MotionSingleton() = default;

    bool reducedMotion_ = false;
};

}  // namespace quillet
