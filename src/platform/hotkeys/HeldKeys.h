#pragma once

// The keys typed while the keyboard is held for a window on its way, in the
// order typed: every press, and the release of each key pressed meanwhile.
// A key that was already down when the hold began (the modifiers of the
// shortcut that opened the window) lets go here without a press; that
// release is left out, since the window never saw the key go down.

#include <bitset>
#include <vector>

#include "platform/hotkeys/X11Keyboard.h"

namespace quillet {

class HeldKeys {
public:
    void add(const X11KeyEvent& event);
    // The keys held so far, which are then forgotten. Keys still down stay
    // known as down: their releases are kept when they come.
    std::vector<X11KeyEvent> take();
    // Forgets everything, also which keys are down.
    void clear();

    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }

private:
    std::vector<X11KeyEvent> events_;
    std::bitset<256> down_;
};

}  // namespace quillet
