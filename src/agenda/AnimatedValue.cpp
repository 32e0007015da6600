/*
 * A change moves the target at once, and an animated one also leaves a contribution that cancels
 * the jump and shrinks as its spring advances. One repeating timer serves all contributions and
 * runs only while there are some. Callbacks come after the state is updated: first for the shown
 * value, then for the animating flag, then the completions.
 */
#include "agenda/AnimatedValue.h"

#include <utility>

namespace quillet {

AnimatedValue::AnimatedValue(Scheduler& scheduler, std::function<void()> shownChanged)
    : scheduler_(scheduler), shownChanged_(std::move(shownChanged)) {}

AnimatedValue::~AnimatedValue() {
    // The timer's callback captures this object, so it must not outlive it.
    if (frames_) scheduler_.cancel(frames_);
}

double AnimatedValue::elapsed(const Contribution& c, Clock::MonotonicPoint now) const {
    return std::chrono::duration<double>(now - c.start).count();
}

void AnimatedValue::set(double value) {
    target_ = value;
    updateShown();
}

void AnimatedValue::jump(double value) {
    target_ = value;
    std::vector<Contribution> ended;
    ended.swap(contributions_);
    if (frames_) {
        scheduler_.cancel(frames_);
        frames_ = 0;
    }
    updateShown();
    if (!ended.empty() && animatingChanged_) animatingChanged_();
    // Completions run last: they may change the value again.
    for (Contribution& c : ended) {
        if (c.done) c.done();
    }
}

void AnimatedValue::animate(double value, const Spring& spring, std::function<void()> done) {
    // Taken before the target moves, so that the shown value starts where it was: from 0 to 100
    // the distance is -100.
    const double distance = target_ - value;
    target_ = value;
    const bool wasAnimating = isAnimating();
    contributions_.push_back({distance, spring, spring.animationDuration(), scheduler_.clock().monotonicNow(),
                              std::move(done)});
    if (!frames_) frames_ = scheduler_.every(kFrameInterval, [this] { tick(); });
    updateShown();
    if (!wasAnimating && animatingChanged_) animatingChanged_();
}

void AnimatedValue::tick() {
    const Clock::MonotonicPoint now = scheduler_.clock().monotonicNow();
    const bool wasAnimating = isAnimating();
    // Collected rather than called in the loop, since a completion that calls animate would grow
    // the vector and invalidate the iterator.
    std::vector<std::function<void()>> finished;
    for (auto it = contributions_.begin(); it != contributions_.end();) {
        if (elapsed(*it, now) >= it->duration) {
            if (it->done) finished.push_back(std::move(it->done));
            it = contributions_.erase(it);
        } else {
            ++it;
        }
    }
    if (contributions_.empty() && frames_) {
        scheduler_.cancel(frames_);
        frames_ = 0;
    }
    updateShown();
    if (wasAnimating && !isAnimating() && animatingChanged_) animatingChanged_();
    // Completions run last: they may change the value again.
    for (const auto& done : finished) done();
}

void AnimatedValue::updateShown() {
    const Clock::MonotonicPoint now = scheduler_.clock().monotonicNow();
    double value = target_;
    // With target 100, distance -100 and the spring at 0.25, this adds -75 and shows 25.
    for (const Contribution& c : contributions_) value += c.distance * (1.0 - c.spring.value(elapsed(c, now)));
    if (value == shown_) return;
    shown_ = value;
    if (shownChanged_) shownChanged_();
}

}  // namespace quillet
