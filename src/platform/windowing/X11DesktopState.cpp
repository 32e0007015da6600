/*
 * Reads and writes the window properties and root window messages through which a program and its
 * window manager talk. Each function fetches the connection first and returns early without one.
 * Hints are written straight to the window's properties, activation is sent as a message for the
 * manager to judge, and the stacking list is read from the root window. Functions that write flush
 * at the end, since xcb otherwise keeps requests in its buffer.
 */
#include "platform/windowing/X11DesktopState.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/windowing/X11Connection.h"
#include "platform/windowing/X11Reply.h"

namespace quillet {
namespace {

// Adds the states `names` to the window's _NET_WM_STATE, keeping the states
// Qt set (above, for stays-on-top).
void addStates(xcb_connection_t* c, xcb_window_t id, std::initializer_list<const char*> names) {
    const xcb_atom_t stateAtom = x11::atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    const auto current =
        x11::reply(xcb_get_property_reply(c, xcb_get_property(c, 0, id, stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr));
    // A window without the property yields format 0, and the list starts empty.
    if (current && current->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
        // The length is in bytes and an atom takes 4, so 8 bytes are two atoms.
        states.assign(atoms, atoms + xcb_get_property_value_length(current.get()) / 4);
    }
    for (const char* name : names) {
        const xcb_atom_t wanted = x11::atom(c, name);
        if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
    }
    // Replaces the whole property, which is why the states already there were read first. The
    // caller flushes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, stateAtom, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
}

}  // namespace

bool hasCompositingManager() {
    xcb_connection_t* c = x11::connection();
    if (!c) return true;
    const xcb_atom_t selection = x11::atom(c, "_NET_WM_CM_S0");
    // Without the atom no owner can be looked up, so the answer is that no compositor runs.
    if (selection == XCB_ATOM_NONE) return false;
    const auto owner = x11::reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void markOnEveryDesktop(QWindow& window) {
    xcb_connection_t* c = x11::connection();
    if (!c) return;
    const auto id = xcb_window_t(window.winId());
    addStates(c, id, {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    // The window manager specification reserves this value for "all desktops"; real desktops count
    // from 0.
    const uint32_t everyDesktop = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x11::atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everyDesktop);
    xcb_flush(c);
}

void markOffTaskbarAndPager(QWindow& window) {
    xcb_connection_t* c = x11::connection();
    if (!c) return;
    addStates(c, xcb_window_t(window.winId()), {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    xcb_flush(c);
}

void requestActivation(QWindow& window, quint32 userTime) {
    xcb_connection_t* c = x11::connection();
    if (!c) return;
    const xcb_window_t root = x11::rootWindow(c);
    if (root == XCB_NONE) return;
    const QWindow* focused = QGuiApplication::focusWindow();
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.winId());
    event.type = x11::atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = userTime;
    // The requester's own active window, which a manager may weigh in its decision. It is left at
    // none when no window of ours has the focus or `window` itself has it.
    event.data.data32[2] = focused && focused != &window ? xcb_window_t(focused->winId()) : XCB_NONE;
    // The manager selects these events on the root window, so a message sent with this mask
    // reaches it.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void setDesktopFileName(QWindow& window, const QString& name) {
    xcb_connection_t* c = x11::connection();
    if (!c || name.isEmpty()) return;
    const QByteArray value = name.toUtf8();
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t utf8 = x11::atom(c, "UTF8_STRING");
    // Both properties get the same UTF-8 bytes, and the length leaves out the terminating nul.
    for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x11::atom(c, property), utf8, 8, uint32_t(value.size()),
                            value.constData());
    }
    xcb_flush(c);
}

QList<WId> clientStacking() {
    xcb_connection_t* c = x11::connection();
    if (!c) return {};
    const xcb_window_t root = x11::rootWindow(c);
    if (root == XCB_NONE) return {};
    const auto reply = x11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, x11::atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    QList<WId> windows;
    if (!reply || reply->format != 32) return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // Bytes to window ids, 4 bytes each: a 12-byte value lists three windows.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) windows << WId(ids[i]);
    return windows;
}

}  // namespace quillet
