/*
 * Finds the top-level frame that holds a window and places one frame under another. Stacking only
 * works between children of the same parent, so both windows are first traced up to the root's
 * children. How the request is then made depends on whether the window manager handles the window.
 */
#include "platform/windowing/X11Stacking.h"

#include <QWindow>

#include "platform/windowing/X11Connection.h"
#include "platform/windowing/X11Reply.h"

namespace quillet {
namespace {

// Climbs from parent to parent until the next one is the root. For a client inside a frame, the
// first query gives the frame, the second gives the root, and the frame is returned.
xcb_window_t frameOf(xcb_connection_t* c, xcb_window_t window) {
    const xcb_window_t root = x11::rootWindow(c);
    // A reparenting manager nests a few levels at most; the bound keeps a
    // broken tree from looping.
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        const auto tree = x11::reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return XCB_WINDOW_NONE;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

}  // namespace

quint32 x11FrameWindow(const QWindow& window) {
    xcb_connection_t* c = x11::connection();
    // Tested before `winId()`, which would create a native window as a side effect.
    if (!c || !window.handle()) return 0;
    return frameOf(c, xcb_window_t(window.winId()));
}

void restackBelow(QWindow& window, const QWindow& other) {
    xcb_connection_t* c = x11::connection();
    if (!c || !other.handle()) return;
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t ownFrame = frameOf(c, id);
    const xcb_window_t sibling = frameOf(c, xcb_window_t(other.winId()));
    // A window cannot be its own sibling, so two windows in the same frame are left as they are.
    if (ownFrame == XCB_WINDOW_NONE || sibling == XCB_WINDOW_NONE || ownFrame == sibling) return;
    const auto attributes = x11::reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (attributes && attributes->override_redirect) {
        const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, ownFrame, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        // Source 2: a pager or a tool acting for the user, which managers
        // obey rather than weigh against focus-stealing rules.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = x11::atom(c, "_NET_RESTACK_WINDOW");
        message.data.data32[0] = 2;
        // The message names the client windows, while the direct request above names the frames.
        message.data.data32[1] = xcb_window_t(other.winId());
        message.data.data32[2] = XCB_STACK_MODE_BELOW;
        xcb_send_event(c, 0, x11::rootWindow(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
}

}  // namespace quillet
