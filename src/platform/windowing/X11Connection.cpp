/*
 * Looks up the X11 connection, atoms and root window for the windowing code. Callers must test the
 * connection for null first, because the other two functions use it unchecked.
 */
#include "platform/windowing/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace quillet::x11 {

xcb_connection_t* connection() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        return x11->connection();
    }
#endif
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // Waits for the server's answer on every call, as no atom is cached here.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_NONE);
}

}  // namespace quillet::x11
