#include "kit/spare/WindowSpring.h"

#include "kit/Motion.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr double kSettleDistance = 0.5;
constexpr double kSettleSpeed = 10;

// One display refresh, in whole milliseconds (at least one).
std::chrono::milliseconds refreshInterval(const DisplayInfo& display) {
    const double rate = display.refreshRate > 1 ? display.refreshRate : 60;
    return std::chrono::milliseconds(std::max<qint64>(1, std::llround(1000.0 / rate)));
}

QPoint onPixels(QPointF p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

}  // namespace

WindowSpring::WindowSpring(QWindow& window, QPointF target, QPointF velocity, double response, double dampingFraction,
                           std::function<void()> completion, Scheduler& scheduler, const Clock& clock)
    : window_(&window),
      position_(window.framePosition()),
      velocity_(velocity),
      target_(target),
      stiffness_(MotionAnimation::spring(response, dampingFraction).toSpring().stiffness),
      damping_(MotionAnimation::spring(response, dampingFraction).toSpring().damping),
      completion_(std::move(completion)),
      scheduler_(scheduler),
      clock_(clock),
      last_(clock.monotonicNow()) {}

std::shared_ptr<WindowSpring> WindowSpring::start(QWindow& window, const DisplayInfo& display, QPointF target,
                                                  QPointF velocity, double response, double dampingFraction,
                                                  std::function<void()> completion, Scheduler& scheduler,
                                                  const Clock& clock) {
    std::shared_ptr<WindowSpring> spring(
        new WindowSpring(window, target, velocity, response, dampingFraction, std::move(completion), scheduler, clock));
    spring->self_ = spring;
    // A plain pointer keeps the callback small enough to be copied
    // without allocating; `self_` keeps the spring alive meanwhile.
    WindowSpring* raw = spring.get();
    spring->timer_ = scheduler.every(refreshInterval(display), [raw] { raw->step(); });
    return spring;
}

WindowSpring::~WindowSpring() {
    if (timer_) scheduler_.cancel(timer_);
}

void WindowSpring::step() {
    if (!window_) {
        stop();
        return;
    }
    const Clock::MonotonicPoint now = clock_.monotonicNow();
    const double dt = std::min(std::chrono::duration<double>(now - last_).count(), maximumStep);
    last_ = now;
    // No response time is an infinitely stiff spring: the window is there
    // at once (stepping it would only give infinities).
    if (!std::isfinite(stiffness_)) {
        window_->setFramePosition(onPixels(target_));
        finish();
        return;
    }
    // Semi-implicit Euler with unit mass: the new velocity moves the window.
    const QPointF acceleration = -stiffness_ * (position_ - target_) - damping_ * velocity_;
    velocity_ += acceleration * dt;
    position_ += velocity_ * dt;
    const QPointF offset = position_ - target_;
    if (std::hypot(offset.x(), offset.y()) < kSettleDistance &&
        std::hypot(velocity_.x(), velocity_.y()) < kSettleSpeed) {
        window_->setFramePosition(onPixels(target_));
        finish();
        return;
    }
    window_->setFramePosition(onPixels(position_));
}

void WindowSpring::finish() {
    // The last holder may be `self_`: keep the spring until this returns.
    const std::shared_ptr<WindowSpring> keep = std::move(self_);
    scheduler_.cancel(timer_);
    timer_ = 0;
    if (completion_) {
        const std::function<void()> completion = std::move(completion_);
        completion();
    }
}

void WindowSpring::stop() {
    const std::shared_ptr<WindowSpring> keep = std::move(self_);
    if (timer_) scheduler_.cancel(timer_);
    timer_ = 0;
    completion_ = nullptr;
}

}  // namespace quillet
