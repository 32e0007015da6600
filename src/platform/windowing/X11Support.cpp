/*
 * Offers Qt's X server connection, atoms by name and the first screen's root window. The
 * connection must be checked for null before it is passed to the others.
 */
#include "platform/windowing/X11Support.h"

#include <QGuiApplication>
#include <QtGlobal>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace quillet::x11 {

xcb_connection_t* qtConnection() {
#if QT_CONFIG(xcb)
    // `qGuiApp` is null before the application object exists, and the interface is null on other
    // platforms.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        return x11->connection();
    }
#endif
    return nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    const auto answer = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace quillet::x11
