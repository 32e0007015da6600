#pragma once

// A test's own connection to its private X server, to read what the server
// says of the windows that a probe or the program made: the stacking order
// of the root's children, a window's frame and whether it is mapped.

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quillet::test {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

class X11Server {
public:
    explicit X11Server(const QString& display) : c_(xcb_connect(display.toLatin1().constData(), nullptr)) {}
    ~X11Server() { xcb_disconnect(c_); }
    X11Server(const X11Server&) = delete;
    X11Server& operator=(const X11Server&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_); }
    xcb_connection_t* connection() const { return c_; }
    const xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data; }

    // The root window's children, bottom first.
    std::vector<xcb_window_t> stacking() const {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen()->root), nullptr),
                                              &std::free);
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    // The child of the root that holds `window` (the frame a window manager
    // put around it, or the window itself).
    xcb_window_t frameOf(xcb_window_t window) const {
        for (int depth = 0; depth < 16; ++depth) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr),
                                                  &std::free);
            if (!tree) return XCB_WINDOW_NONE;
            if (tree->parent == screen()->root) return window;
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    bool isViewable(xcb_window_t window) const {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr), &std::free);
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    xcb_atom_t atom(const char* name) const {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The bytes of a window's property; empty when it has none.
    QByteArray property(xcb_window_t window, const char* name) const {
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply) return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Waits until the server has handled every request so far.
    void sync() const { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    xcb_connection_t* c_;
};

}  // namespace quillet::test
