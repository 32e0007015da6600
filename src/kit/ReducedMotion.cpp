/*
 * Carries the setting one way, from appearance to motion, re-reading it at each change signal.
 */
#include "kit/ReducedMotion.h"

#include "kit/MotionSingleton.h"
#include "platform/appearance/Appearance.h"

namespace quillet {

QMetaObject::Connection followReducedMotion(Appearance& appearance, MotionSingleton& motion) {
    motion.setReducedMotion(appearance.reducedMotion());
    // With motion as the context object, its destruction drops the connection, so the captured
    // reference cannot dangle.
    return QObject::connect(&appearance, &Appearance::reducedMotionChanged, &motion,
                            [&appearance, &motion] { motion.setReducedMotion(appearance.reducedMotion()); });
}

QMetaObject::Connection followReducedMotion(Appearance& appearance) {
    return followReducedMotion(appearance, *MotionSingleton::instance());
}

}  // namespace quillet
