#pragma once

// Qt's own connection to the X server, for the requests Qt has no API for.

#include <xcb/xcb.h>

namespace quillet::x11 {

// The application's connection; null off X11 (the offscreen platform).
xcb_connection_t* connection();

// The atom of `name`, made when the server has none yet; XCB_ATOM_NONE when
// the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// The first screen's root window; XCB_NONE when the server lists none.
xcb_window_t rootWindow(xcb_connection_t* c);

}  // namespace quillet::x11
