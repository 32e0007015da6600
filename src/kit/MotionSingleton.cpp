/*
 * Gives QML one process-wide object that holds the changeable animation state, a reduced-motion
 * flag and a count of suspensions, and forwards the spring and distance arithmetic to the
 * stateless Motion functions.
 */
#include "kit/MotionSingleton.h"

#include <QJSEngine>

namespace quillet {

MotionSingleton* MotionSingleton::instance() {
    static MotionSingleton shared;
    return &shared;
}

MotionSingleton* MotionSingleton::create(QQmlEngine*, QJSEngine*) {
    MotionSingleton* shared = instance();
    // Shared by every engine, so no engine may delete it.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

void MotionSingleton::setReducedMotion(bool reducedMotion) {
    // Setting the same value again emits nothing, so bindings on the flag are not re-evaluated.
    if (reducedMotion_ == reducedMotion) return;
    reducedMotion_ = reducedMotion;
    emit reducedMotionChanged();
}

void MotionSingleton::withoutAnimation(const std::function<void()>& changes) {
    // Counted before the changes run, so they already see suspended as true. Two overlapping calls
    // take the count through 0, 1, 2, 1, 0 and signal just at the first and last step.
    if (++holds_ == 1) emit suspendedChanged();
    changes();
    // Posted after whatever the changes posted, so released behind it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Needs a running event loop: until it turns, the hold stays.
            if (--holds_ == 0) emit suspendedChanged();
        },
        Qt::QueuedConnection);
}

MotionAnimation MotionSingleton::resolve(const MotionAnimation& animation, bool reduceMotion) const {
    return Motion::resolve(animation, reduceMotion);
}

Spring MotionSingleton::spring(double duration, double bounce, double initialVelocity) const {
    return Motion::spring(duration, bounce, initialVelocity);
}

Spring MotionSingleton::settle(double velocity, double distance, bool bouncy) const {
    return Motion::settle(velocity, distance, bouncy);
}

double MotionSingleton::project(double velocity, double decelerationRate) const {
    return Motion::project(velocity, decelerationRate);
}

double MotionSingleton::rubberBand(double offset, double dimension, double coefficient) const {
    return Motion::rubberBand(offset, dimension, coefficient);
}

}  // namespace quillet
