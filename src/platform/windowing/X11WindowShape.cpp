/*
 * Limits where a window takes pointer input by sending its input shape to the X server. Each entry
 * point goes through one check that the server supports input shapes, and does nothing when it
 * fails. Regions arrive in Qt's units and are converted to native pixels on the way.
 */
#include "platform/windowing/X11WindowShape.h"

#include <xcb/shape.h>

#include <QRegion>
#include <QWindow>
#include <cmath>
#include <vector>

#include "platform/windowing/X11Connection.h"
#include "platform/windowing/X11Reply.h"

namespace quillet {
namespace {

// The SHAPE extension with its input kind (1.1), on Qt's connection.
xcb_connection_t* shapingConnection() {
    xcb_connection_t* c = x11::connection();
    if (!c) return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shape_id);
    if (!extension || !extension->present) return nullptr;
    // Asked once per process; later calls reuse the answer without waiting for the server.
    static const bool hasInput = [c] {
        const auto version = x11::reply(xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr));
        return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 1));
    }();
    return hasInput ? c : nullptr;
}

}  // namespace

bool canShapeInput() { return shapingConnection() != nullptr; }

void setInputShape(QWindow& window, const QRegion& region) {
    xcb_connection_t* c = shapingConnection();
    if (!c) return;
    // The server counts native pixels; a rectangle that covers part of one
    // takes the whole pixel.
    const qreal ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
        const int left = int(std::floor(r.left() * ratio));
        const int top = int(std::floor(r.top() * ratio));
        // Uses left plus width because `QRect::right()` is one less than the true edge. At ratio
        // 1.5, left 1 and width 3 give pixels 1 to 6, a width of 5.
        const int right = int(std::ceil((r.left() + r.width()) * ratio));
        const int bottom = int(std::ceil((r.top() + r.height()) * ratio));
        rects.push_back({int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)});
    }
    // Set replaces the former shape. With no rectangles the input area is empty, so clicks pass
    // through.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         xcb_window_t(window.winId()), 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
}

void clearInputShape(QWindow& window) {
    xcb_connection_t* c = shapingConnection();
    if (!c) return;
    // A mask of none removes the input shape, so the default applies again.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, xcb_window_t(window.winId()), 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

}  // namespace quillet
