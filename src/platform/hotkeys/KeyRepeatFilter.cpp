/*
 * Keeps one bit per keycode, so press, press, release, release of keycode 38 answers true, false,
 * true, false.
 */
#include "platform/hotkeys/KeyRepeatFilter.h"

namespace quillet {

bool KeyRepeatFilter::press(quint8 keycode) {
    if (down_.test(keycode)) return false;
    down_.set(keycode);
    return true;
}

bool KeyRepeatFilter::release(quint8 keycode, bool repeatFollows) {
    if (repeatFollows || !down_.test(keycode)) return false;
    down_.reset(keycode);
    return true;
}

}  // namespace quillet
