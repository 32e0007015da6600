#pragma once

// Holds the keyboard for a window that is on its way: takes it (an active
// grab of the whole keyboard) so that what the user types next reaches no
// other window, keeps the keys typed meanwhile (HeldKeys) and, once the
// window can take them, hands them to it in order and lets the keyboard go.
//
// The grab lasts at most a time limit, kept by a thread of its own so that a
// busy main thread cannot stretch it: the desktop gets its keyboard back
// then, and the keys typed up to then are still held (the server has sent
// them already) until they are handed over or dropped.
//
// Keys typed while the keys are handed over follow them: the server holds
// the keyboard still meanwhile. Main thread only, but the watch.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/hotkeys/HeldKeys.h"

namespace quillet {

class X11Keyboard;

class KeyboardHold {
public:
    explicit KeyboardHold(X11Keyboard& keyboard);
    ~KeyboardHold();
    KeyboardHold(const KeyboardHold&) = delete;
    KeyboardHold& operator=(const KeyboardHold&) = delete;

    // Takes the keyboard for at most `limit`; true while the keys are held
    // (already, or now). False when the keyboard cannot be taken (another
    // program holds it, no display).
    bool begin(std::chrono::milliseconds limit);
    bool isHolding() const { return holding_; }
    int heldCount() const { return int(keys_.size()); }
    // The keyboard is still taken (the limit has not run out).
    bool isGrabbed() const;

    // A key that came while holding (not one of the program's shortcuts).
    void add(const X11KeyEvent& event);

    // Hands the held keys to `window` in the order typed, with those that
    // come in meanwhile, and ends the hold. Returns how many were handed.
    // Not from a handler of the keyboard's own key signals.
    int replayInto(quint32 window);
    // Ends the hold and forgets its keys; returns how many there were.
    int drop();

private:
    void startWatch(std::chrono::milliseconds limit);
    void stopWatch();
    void letGo();

    X11Keyboard& keyboard_;
    HeldKeys keys_;
    bool holding_ = false;
    int generation_ = 0;  // one more for each hold begun

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool grabbed_ = false;    // guarded by mutex_
    bool stopWatch_ = false;  // guarded by mutex_
    std::thread watch_;
};

}  // namespace quillet
