#pragma once

// What a click on the tray item, or the toggle hot key, asks for.

#include <Qt>

namespace quillet {

struct StatusClick {
    enum class Kind {
        none,     // no click: the toggle hot key
        primary,  // a left click (the host's Activate)
        context,  // a right click (the host's ContextMenu, or its own menu about to open)
        middle,   // a middle click (the host's SecondaryActivate)
    };
    Kind kind = Kind::none;
    // The modifier keys held when the click arrived.
    Qt::KeyboardModifiers modifiers;

    bool operator==(const StatusClick&) const = default;
};

enum class StatusClickAction {
    toggle,      // show or hide the panel
    showMenu,    // hide the panel, then open the status menu
    joinMeeting, // hide the panel, then join the current meeting
};

// A right click or Ctrl opens the menu; Alt or a middle click joins the
// current meeting; anything else toggles. Ctrl is asked before Alt, so
// Ctrl+Alt+click opens the menu.
StatusClickAction dispatchStatusClick(const StatusClick& click);

}  // namespace quillet
