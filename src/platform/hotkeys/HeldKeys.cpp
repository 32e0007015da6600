/*
 * Queues key events and keeps one bit per keycode to tell whether a release has its press here;
 * take empties the queue but leaves the bits.
 */
#include "platform/hotkeys/HeldKeys.h"

#include <utility>

namespace quillet {

void HeldKeys::add(const X11KeyEvent& event) {
    if (event.press) {
        down_.set(event.keycode);
    } else {
        if (!down_.test(event.keycode)) return;
        down_.reset(event.keycode);
    }
    events_.push_back(event);
}

std::vector<X11KeyEvent> HeldKeys::take() { return std::exchange(events_, {}); }

void HeldKeys::clear() {
    events_.clear();
    down_.reset();
}

}  // namespace quillet
