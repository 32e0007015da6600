/*
 * Computes the icon's scale during its pulse by running three springs in turn, afresh from the
 * start for each time asked, so time may jump either way. HeroPulseState keeps only the time and
 * the reduced-motion choice, and both setters announce a changed scale.
 */
#include "kit/onboarding/HeroPulse.h"

#include <array>

#include "kit/Motion.h"

namespace quillet {

namespace HeroPulse {

double scale(double t, bool reduceMotion) {
    if (t <= 0 || t >= kDuration) return 1;
    struct Keyframe {
        double target;
        double duration;
        double springDuration;
        double bounce;
    };
    const std::array<Keyframe, 3> keyframes{Keyframe{reduceMotion ? 1.0 : 0.92, 0.14, 0.5, 0.15},
                                            Keyframe{reduceMotion ? 1.0 : 1.1, 0.24, 0.5, 0.3},
                                            Keyframe{1.0, 0.5, 0.5, 0}};
    double value = 1;
    double velocity = 0;  // scale per second
    for (const Keyframe& keyframe : keyframes) {
        const double distance = keyframe.target - value;
        // The spring carries its progress from 0 to 1; a keyframe with no
        // distance to go keeps its value.
        const Spring spring = Motion::spring(keyframe.springDuration, keyframe.bounce,
                                             distance == 0 ? 0 : velocity / distance);
        // Samples the keyframe at t, or at its end when t lies beyond: at 0.3 the first runs its
        // full 0.14 and the second is read at 0.16.
        const double local = std::min(t, keyframe.duration);
        if (distance != 0) {
            velocity = distance * spring.velocity(local);
            value += distance * spring.value(local);
        }
        if (t <= keyframe.duration) return value;
        t -= keyframe.duration;
    }
    // Reached only when rounding in the subtractions leaves t just over the last duration.
    return value;
}

}  // namespace HeroPulse

void HeroPulseState::setTime(double time) {
    if (time_ == time) return;
    time_ = time;
    emit scaleChanged();
}

void HeroPulseState::setReduceMotion(bool reduceMotion) {
    if (reduceMotion_ == reduceMotion) return;
    reduceMotion_ = reduceMotion;
    emit scaleChanged();
}

}  // namespace quillet
