#pragma once

// What the windowing layer's X11 calls share: Qt's own connection to the
// server, atoms and the root window. Internal to this folder.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quillet::x11 {

// Qt's connection, or none when the program does not run on X11.
xcb_connection_t* qtConnection();

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name);

// The root window of the connection's first screen.
xcb_window_t rootWindow(xcb_connection_t* c);

// A reply of the server, freed as it goes.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

}  // namespace quillet::x11
