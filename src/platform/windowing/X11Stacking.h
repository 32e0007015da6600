#pragma once

// Where windows stand in the stacking order on X11, beyond Qt's raise and
// lower.

#include <QtGlobal>

class QWindow;

namespace quillet {

// The window that stands for `window` among the root window's children: the
// frame a reparenting window manager put around it, or the window itself
// (unmanaged, or a manager that does not reparent). 0 when it cannot be
// found (off X11, not created yet).
quint32 x11FrameWindow(const QWindow& window);

// Puts `window` directly below `other`'s frame, so that nothing stands
// between them. A window the manager does not manage (override-redirect) is
// restacked by the server at once; a managed one is asked of the manager
// (_NET_RESTACK_WINDOW). Call after `window` is mapped: mapping puts a window
// on top. Does nothing off X11 or when either frame cannot be found.
void restackBelow(QWindow& window, const QWindow& other);

}  // namespace quillet
