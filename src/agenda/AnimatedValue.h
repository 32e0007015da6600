#pragma once

// A number whose changes may animate, stepped on the program's scheduler.
//
// Its target changes at once; an animated change also adds the distance it
// jumped as a contribution that a spring wears down to nothing. What views
// show is the target plus every running contribution, so an animation that
// is overtaken — by a change without animation or by a newer animation —
// keeps moving from where it is instead of jumping, and a change without
// animation moves the shown value by exactly that change.

#include "kit/Motion.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

#include <QPointer>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace quillet {

class AnimatedValue {
public:
    // How often a running animation moves the shown value.
    static constexpr std::chrono::milliseconds kFrameInterval{8};

    // `shownChanged` runs whenever `shown()` takes a new value.
    AnimatedValue(Scheduler& scheduler, std::function<void()> shownChanged);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    // Where the value is going (what the logic reads).
    double target() const { return target_; }
    // Where it is now (what views draw).
    double shown() const { return shown_; }
    bool isAnimating() const { return !contributions_.empty(); }

    // Moves the target without animation.
    void set(double value);
    // Brings the shown value to where the running animations are at this
    // moment. Views call it for every frame they draw while the value
    // animates, so the motion follows the display's frames, not the timer.
    void refresh() { updateShown(); }
    // `changed` runs whenever isAnimating() flips.
    void setAnimatingChanged(std::function<void()> changed) { animatingChanged_ = std::move(changed); }
    // Moves the target and the shown value there at once, ending every
    // running animation (their completions still run).
    void jump(double value);
    // Moves the target and animates the shown value there along `spring`
    // (its initial velocity in units of the distance per second). `done`
    // runs once the spring has settled, also when later changes overtook it.
    void animate(double value, const Spring& spring, std::function<void()> done = {});

private:
    struct Contribution {
        double distance;  // old target − new target
        Spring spring;
        double duration;  // seconds until settled
        Clock::MonotonicPoint start;
        std::function<void()> done;
    };

    double elapsed(const Contribution& c, Clock::MonotonicPoint now) const;
    void tick();
    void updateShown();

    Scheduler& scheduler_;
    std::function<void()> shownChanged_;
    std::function<void()> animatingChanged_;
    double target_ = 0;
    double shown_ = 0;
    std::vector<Contribution> contributions_;
    TimerToken frames_ = 0;
};

}  // namespace quillet
