#include "platform/workspace/SystemBeep.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "platform/workspace/WorkspaceLog.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace quillet::workspace {
namespace {

BeepCapture*& activeCapture() {
    static BeepCapture* capture = nullptr;
    return capture;
}

// Sends the bell on `connection` and waits for the server's answer.
bool ring(xcb_connection_t* connection) {
    const xcb_void_cookie_t cookie = xcb_bell_checked(connection, 0);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie), &std::free);
    return !error;
}

// The connection of Qt's own X11 platform, when that is the one in use.
xcb_connection_t* qtConnection() {
#if QT_CONFIG(xcb)
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
    }
#endif
    return nullptr;
}

}  // namespace

BeepCapture::BeepCapture() : previous_(activeCapture()) { activeCapture() = this; }

BeepCapture::~BeepCapture() { activeCapture() = previous_; }

bool systemBeep() {
    if (BeepCapture* capture = activeCapture()) ++capture->count_;
    if (xcb_connection_t* connection = qtConnection()) return ring(connection);

    // Another Qt platform (offscreen, Wayland): ring on $DISPLAY if there is one.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                             &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        workspaceLog().debug("No display for the alert sound");
        return false;
    }
    return ring(connection.get());
}

}  // namespace quillet::workspace
