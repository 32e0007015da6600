#pragma once

// The system alert sound: the X bell (xcb_bell at the server's volume) on the
// display we run on. Without a reachable display it is silent.

namespace quillet::workspace {

// Rings the bell. True when the X server accepted the request; false when
// there is no display (or it refused), in which case nothing sounds.
bool systemBeep();

// Counts every systemBeep() call while it lives (for tests); the bell itself
// behaves as always. Main thread only.
class BeepCapture {
public:
    BeepCapture();
    ~BeepCapture();
    BeepCapture(const BeepCapture&) = delete;
    BeepCapture& operator=(const BeepCapture&) = delete;

    int count() const { return count_; }
    void clear() { count_ = 0; }

private:
    friend bool systemBeep();
    int count_ = 0;
    BeepCapture* previous_;
};

}  // namespace quillet::workspace
