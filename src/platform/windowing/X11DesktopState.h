#pragma once

// Window-manager hints on X11 that Qt has no API for.

class QWindow;

namespace quillet {

// Asks the window manager to keep `window` on every desktop and off the
// taskbar and pager. Call before each mapping: a manager reads these when the
// window maps and may drop them when it is withdrawn. Does nothing off X11.
void markOnEveryDesktop(QWindow& window);

// Asks the window manager to keep `window` off the taskbar and pager, on
// the desktop it maps on. Call before each mapping, as above.
void markOffTaskbarAndPager(QWindow& window);

// True when a compositing manager runs on the display (it owns the
// _NET_WM_CM_S0 selection), and off X11, where there is nothing to make up
// for.
bool hasCompositingManager();

}  // namespace quillet
