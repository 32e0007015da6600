#include "platform/hotkeys/KeyboardHold.h"

#include "platform/hotkeys/HotkeysLog.h"
#include "platform/hotkeys/X11Keyboard.h"

namespace quillet {

KeyboardHold::KeyboardHold(X11Keyboard& keyboard) : keyboard_(keyboard) {}

KeyboardHold::~KeyboardHold() { drop(); }

bool KeyboardHold::begin(std::chrono::milliseconds limit) {
    if (holding_) return true;
    switch (keyboard_.grabKeyboard()) {
    case X11Keyboard::KeyboardGrab::Taken:
        break;
    case X11Keyboard::KeyboardGrab::Busy:
        hotkeysLog().notice("Another program holds the keyboard; typed keys go where it sends them");
        return false;
    case X11Keyboard::KeyboardGrab::Failed:
        return false;
    }
    keys_.clear();
    holding_ = true;
    ++generation_;
    {
        std::lock_guard lock(mutex_);
        grabbed_ = true;
    }
    startWatch(limit);
    return true;
}

bool KeyboardHold::isGrabbed() const {
    std::lock_guard lock(mutex_);
    return grabbed_;
}

void KeyboardHold::add(const X11KeyEvent& event) {
    if (holding_) keys_.add(event);
}

void KeyboardHold::startWatch(std::chrono::milliseconds limit) {
    stopWatch();
    {
        std::lock_guard lock(mutex_);
        stopWatch_ = false;
    }
    watch_ = std::thread([this, until = std::chrono::steady_clock::now() + limit] {
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, until, [this] { return stopWatch_; })) return;
        if (!grabbed_) return;
        // The keys typed so far have come in already; later ones go to the
        // window with the focus, whatever the main thread is doing.
        keyboard_.ungrabKeyboard();
        grabbed_ = false;
    });
}

void KeyboardHold::stopWatch() {
    if (!watch_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopWatch_ = true;
    }
    wake_.notify_all();
    watch_.join();
}

void KeyboardHold::letGo() {
    stopWatch();
    std::lock_guard lock(mutex_);
    if (grabbed_) keyboard_.ungrabKeyboard();
    grabbed_ = false;
}

int KeyboardHold::replayInto(quint32 window) {
    if (!holding_) return 0;
    const int generation = generation_;
    // Nothing may slip past the keys held: the server holds back what is
    // typed from here on, and what it sent before is read first.
    stopWatch();
    if (isGrabbed()) keyboard_.grabKeyboard(true);
    keyboard_.readPending();
    // A shortcut among the keys read may have closed the window.
    if (!holding_ || generation != generation_) return 0;
    const std::vector<X11KeyEvent> events = keys_.take();
    keyboard_.sendKeys(window, events);
    letGo();
    holding_ = false;
    keys_.clear();
    return int(events.size());
}

int KeyboardHold::drop() {
    if (!holding_) return 0;
    letGo();
    holding_ = false;
    const int count = int(keys_.size());
    keys_.clear();
    return count;
}

}  // namespace quillet
