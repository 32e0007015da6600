#pragma once

// Window-manager hints on X11 that Qt has no API for.

class QWindow;

namespace quillet {

// Asks the window manager to keep `window` on every desktop and off the
// taskbar and pager. Call before each mapping: a manager reads these when the
// window maps and may drop them when it is withdrawn. Does nothing off X11.
void markOnEveryDesktop(QWindow& window);

}  // namespace quillet
