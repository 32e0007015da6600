#pragma once

// Keeps a click on the tray item from re-opening the panel that the same
// click has just closed: when the panel loses focus because the user clicked
// the tray item, the focus loss closes it first and the click would open it
// again at once. A toggle may show it only when more than 0.25 s have passed
// since the panel last closed by losing focus. Other ways of closing (the
// toggle, a menu, a join) do not count.
//
// Measured on the monotonic clock, so that setting the wall clock neither
// blocks the panel nor lets a double toggle through.

#include "platform/app/Clock.h"

#include <chrono>
#include <optional>

namespace quillet {

class ReopenGuard {
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    // The panel closed because it stopped being the active window.
    void noteFocusLossDismissal(Clock::MonotonicPoint at) { lastDismissal_ = at; }

    // Whether a toggle at `now` may show the panel.
    bool allowsShow(Clock::MonotonicPoint now) const {
        return !lastDismissal_ || now - *lastDismissal_ > kInterval;
    }

    std::optional<Clock::MonotonicPoint> lastDismissal() const { return lastDismissal_; }

private:
    std::optional<Clock::MonotonicPoint> lastDismissal_;  // none: never
};

}  // namespace quillet
