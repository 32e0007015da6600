#include "agenda/MonthSwipe.h"

#include "agenda/WheelMonitor.h"
#include "kit/Motion.h"
#include "platform/app/Scheduler.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace quillet {

Spring MonthSwipe::settleSpring(double initialVelocity) {
    Spring spring;
    spring.mass = 1.0;
    spring.stiffness = std::pow(2 * std::numbers::pi / 0.32, 2);  // 385.5314219175531
    spring.damping = 2 * std::sqrt(spring.stiffness);              // 39.269908169872416
    spring.initialVelocity = initialVelocity;
    return spring;
}

MonthSwipe::MonthSwipe(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler), offset_(scheduler, [this] { emit offsetChanged(); }) {
    offset_.setAnimatingChanged([this] { emit isAnimatingChanged(); });
}

MonthSwipe::~MonthSwipe() {
    if (slideTask_) scheduler_.cancel(slideTask_);
}

void MonthSwipe::setHovering(bool hovering) {
    if (isHovering_ == hovering) return;
    isHovering_ = hovering;
    emit isHoveringChanged();
}

void MonthSwipe::setPageWidth(double width) {
    if (pageWidth_ == width) return;
    pageWidth_ = width;
    emit pageWidthChanged();
}

void MonthSwipe::setFollowsFingers(bool follows) {
    if (followsFingers_ == follows) return;
    followsFingers_ = follows;
    emit followsFingersChanged();
}

void MonthSwipe::install(Page page, QWindow* window) {
    page_ = page ? std::move(page) : Page([](int) {});
    if (!window) return;
    if (monitor_ && monitor_->window() == window) return;
    monitor_ = std::make_unique<WheelMonitor>(*this, *window, scheduler_);
}

void MonthSwipe::removeMonitor() { monitor_.reset(); }

bool MonthSwipe::scroll(double dx, double dy, Phase phase, bool isMomentum, double timestamp) {
    // The momentum that follows a taken swipe is swallowed and changes
    // nothing; any other momentum passes.
    if (isMomentum) return isHorizontal_ == true;
    if (phase == None) return false;
    if (phase & MayBegin) {
        isHorizontal_ = false;
        return false;
    }
    if (phase & Began) {
        // A new gesture while the last one still settles: commit its page
        // now, so the new gesture starts from the new month at rest.
        if (settlingPage_) {
            const int pages = *settlingPage_;
            settlingPage_.reset();
            isHandingOff_ = true;
            finishPaging(pages);
        }
        if (!isHovering_ || !(pageWidth_ > 0)) {
            isHorizontal_ = false;
            return false;
        }
        isHorizontal_.reset();
        hasPaged_ = false;
        distance_ = 0;
        velocity_ = 0;
        lastTimestamp_ = timestamp;
    } else if (isHorizontal_ == false) {
        return false;
    }
    if (!isHorizontal_) {
        if (dx == 0 && dy == 0) return false;  // still undecided
        isHorizontal_ = std::abs(dx) > std::abs(dy);
        if (!*isHorizontal_) return false;
    }
    // The deltas of the ending event itself are not tracked.
    if (phase & (Began | Changed)) track(dx, timestamp);
    if ((phase & (Ended | Cancelled)) && followsFingers_) settle(phase.testFlag(Cancelled));
    return true;
}

void MonthSwipe::track(double dx, double timestamp) {
    const double dt = timestamp - lastTimestamp_;
    if (dt > 0) velocity_ = velocity_ * kVelocityMemory + (dx / dt) * (1 - kVelocityMemory);
    lastTimestamp_ = timestamp;
    distance_ += dx;

    if (followsFingers_) {
        double target = distance_;
        const double over = std::abs(distance_) - pageWidth_;
        if (over > 0) target = (distance_ > 0 ? 1 : -1) * (pageWidth_ + over * kRubberBand);
        offset_.set(target);
    } else if (!hasPaged_ && std::abs(distance_) > kReducedMotionThreshold) {
        hasPaged_ = true;
        page_(distance_ <= 0 ? +1 : -1);  // a leftward swipe shows the next month
    }
}

void MonthSwipe::settle(bool cancelled) {
    int pages = 0;
    if (!cancelled) {
        // Where the pages would be a moment later decides, so a short flick
        // pages too.
        const double projected = offset_.target() + velocity_ * kProjectionSeconds;
        if (pageWidth_ / 3 > std::abs(projected)) {
            pages = 0;
        } else {
            pages = projected <= 0 ? +1 : -1;
        }
    }
    const double target = -pages * pageWidth_;
    const double remaining = target - offset_.target();
    const double relativeVelocity = remaining == 0 ? 0 : velocity_ / remaining;
    settlingPage_ = pages != 0 ? std::optional<int>(pages) : std::nullopt;
    QPointer<MonthSwipe> self(this);
    offset_.animate(target, settleSpring(relativeVelocity), [self] {
        if (self) self->commitSettledPage();
    });
}

void MonthSwipe::commitSettledPage() {
    // Nothing to commit, or a newer gesture or a month change from elsewhere
    // has already taken the pending page.
    if (!settlingPage_) return;
    const int pages = *settlingPage_;
    settlingPage_.reset();
    isHandingOff_ = true;
    finishPaging(pages);
}

void MonthSwipe::finishPaging(int pages) {
    // The stack jumps back by one page at the very moment the month changes,
    // so the month that has just slid into view stays where it is.
    offset_.set(0);
    page_(pages);
}

void MonthSwipe::monthDidChange(int months, bool animated) {
    if (isHandingOff_) {
        // The swipe's own commit: finishPaging has placed the pages already.
        isHandingOff_ = false;
        return;
    }
    int steps = months;
    if (settlingPage_) {
        // A change from elsewhere overtakes a pending commit, which is
        // dropped; the offset keeps the settle's displacement.
        steps = months - *settlingPage_;
        settlingPage_.reset();
    }
    if (animated && std::abs(steps) == 1) {
        offset_.set(offset_.target() + months * pageWidth_);
        if (slideTask_) scheduler_.cancel(slideTask_);
        slideTask_ = scheduler_.after(std::chrono::milliseconds(0), [this] {
            slideTask_ = 0;
            offset_.animate(0, Motion::standard().toSpring());
        });
    } else if (steps == 0) {
        // The change has caught up with the settle: the month that was
        // sliding in is the displayed one now, and comes to rest from
        // where it is.
        offset_.set(0);
    } else {
        // Another month altogether: shown at once, without sliding.
        if (slideTask_) scheduler_.cancel(slideTask_);
        slideTask_ = 0;
        offset_.jump(0);
    }
}

void MonthSwipe::navigated() {
    if (!settlingPage_) return;
    settlingPage_.reset();
    offset_.animate(0, Motion::standard().toSpring());
}

}  // namespace quillet
