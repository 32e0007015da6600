#pragma once

// Tells a held key's auto-repeat from real presses. With XKB's detectable
// auto-repeat the server sends press, press, …, release; without it, every
// repeat is a release directly followed by a press of the same key with the
// same time stamp. Either way a held key counts as one press and one
// release.

#include <QtGlobal>
#include <bitset>

namespace quillet {

class KeyRepeatFilter {
public:
    // A press of `keycode`: true when the key was up (a new press), false
    // for a repeat.
    bool press(quint8 keycode);
    // A release: true when the key goes up; false when `repeatFollows` (the
    // next event is a press of the same key at the same time) or the key was
    // not down.
    bool release(quint8 keycode, bool repeatFollows);
    bool isDown(quint8 keycode) const { return down_.test(keycode); }
    // Forgets every key held (grabs were dropped, the keymap changed).
    void reset() { down_.reset(); }

private:
    std::bitset<256> down_;
};

}  // namespace quillet
