#pragma once

// The keys typed between the click or hot key that opens the panel and the
// moment the panel can take them. They are meant for its quick-entry field,
// but the window manager gives the panel the keyboard only once the window
// is on screen and the program has answered, which on a busy opening takes a
// while; keys typed meanwhile went to whatever window had the focus. So the
// keyboard is held from the opening (for the hot key, from its press) until
// the panel is the active window with a focused item, and then the keys go
// to it in the order typed, Return included.
//
// The hold lasts at most kLimit. When the panel is still not the active
// window then (a window manager that withholds the focus from it), the keys
// go to the panel all the same, which puts them into its focused item.
// Closing the panel ends the hold and forgets the keys: the field they were
// typed for is gone. A panel that is the active window already (opened again
// while it fades out) takes the keys itself.
//
// Main thread only.

#include "platform/app/Scheduler.h"

#include <chrono>
#include <functional>

namespace quillet {

class PanelTypeAhead {
public:
    // What holds the keyboard (the global shortcuts' X connection).
    struct Keyboard {
        // Takes the keyboard for at most that long; false when it cannot.
        std::function<bool(std::chrono::milliseconds)> hold;
        // Hands the held keys to the panel and lets go; how many there were.
        std::function<int()> replay;
        // Lets go and forgets them; how many there were.
        std::function<int()> drop;
    };

    static constexpr std::chrono::milliseconds kLimit{3000};

    PanelTypeAhead(Keyboard keyboard, Scheduler& scheduler);
    ~PanelTypeAhead();
    PanelTypeAhead(const PanelTypeAhead&) = delete;
    PanelTypeAhead& operator=(const PanelTypeAhead&) = delete;

    // The panel is about to be shown; `takesTyping`: it is the active
    // window with a focused item already.
    void panelShown(bool takesTyping);
    // The panel became the active window with a focused item.
    void panelTakesTyping();
    // The panel was taken off screen.
    void panelHidden();

    bool isHolding() const { return holding_; }

private:
    void handOver();
    void end();

    Keyboard keyboard_;
    Scheduler& scheduler_;
    bool holding_ = false;
    int generation_ = 0;  // one more for each hold
    TimerToken limit_ = 0;
};

}  // namespace quillet
