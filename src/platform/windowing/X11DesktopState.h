#pragma once

// Window-manager hints on X11 that Qt has no API for.

#include <QList>
#include <QString>
#include <QtGui/qwindowdefs.h>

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

// Asks the window manager to raise `window` and give it the focus, as an
// application's request made at the X server time `userTime` (the time of
// the user's action it answers; a manager that prevents focus stealing
// compares it with the focused window's). Does nothing off X11.
void requestActivation(QWindow& window, quint32 userTime);

// Names the desktop file of the program on `window` (_GTK_APPLICATION_ID and
// _KDE_NET_WM_DESKTOP_FILE, the names taskbars match windows to their
// application by, beside WM_CLASS). Call before each mapping. Does nothing
// off X11 or for an empty name.
void setDesktopFileName(QWindow& window, const QString& name);

// The windows the window manager manages, bottom to top
// (_NET_CLIENT_LIST_STACKING); empty off X11 or without such a manager.
QList<WId> clientStacking();

}  // namespace quillet
