/*
 * Finds windows by title on an X server and reads their state and pixels over one xcb connection.
 * The constructor connects and looks up the root window and the two atoms that mappedWindows()
 * needs to read titles. A caller picks an id from that list and hands it to follow(); isMapped(),
 * look() and image() then ask the server anew at each call. Both picture calls go through grab(),
 * where a window that has gone shows up as a missing reply and gives an empty result.
 */
#include "PanelWindow.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quillet::bench {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

PanelWindow::PanelWindow(const QString& display) {
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for; the
    // destructor still has to disconnect such an object.
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    utf8String_ = atom(connection_, "UTF8_STRING");
    netWmName_ = atom(connection_, "_NET_WM_NAME");
}

PanelWindow::~PanelWindow() {
    if (connection_) xcb_disconnect(connection_);
}

bool PanelWindow::isConnected() const { return connection_ && !xcb_connection_has_error(connection_); }

void PanelWindow::collect(std::uint32_t parent, const QByteArray& title, int depth,
                          std::vector<std::pair<std::uint32_t, std::uint32_t>>& found) const {
    const auto tree = reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        const xcb_window_t child = children[i];
        const auto attributes = reply(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, child), nullptr));
        // Viewable means that the window and all its ancestors are mapped, so skipping one that is
        // not viewable skips its whole subtree without losing a match.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // The length is in 32-bit units: 64 of them read at most 256 bytes of the title.
        const auto name = reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, child, netWmName_, utf8String_, 0, 64), nullptr));
        if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                               xcb_get_property_value_length(name.get())) == title) {
            const auto geometry =
                reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, child), nullptr));
            if (geometry) found.emplace_back(child, std::uint32_t(geometry->width) * geometry->height);
        }
        // The window manager puts each client window into a frame of its own.
        if (depth > 0) collect(child, title, depth - 1, found);
    }
}

std::vector<std::uint32_t> PanelWindow::mappedWindows(const QString& title) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    // Depth 2 searches three levels: the root's children (2), their children (1) and the
    // grandchildren (0).
    if (isConnected()) collect(root_, title.toUtf8(), 2, found);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::uint32_t> windows;
    for (const auto& [window, area] : found) windows.push_back(window);
    return windows;
}

bool PanelWindow::isMapped() const {
    if (!window_) return false;
    const auto attributes =
        reply(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QImage> PanelWindow::grab() const {
    if (!window_) return std::nullopt;
    const auto geometry = reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
    if (!geometry || geometry->width < 2 || geometry->height < 2) return std::nullopt;
    // The server refuses this request for a window that is not viewable or reaches beyond the
    // screen; the reply is then null, so no separate check for mapping is needed.
    const auto image = reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, geometry->width, geometry->height, ~0u),
        nullptr));
    // Depth 24 and 32 both come as 32-bit pixels from this server.
    if (!image || (image->depth != 24 && image->depth != 32)) return std::nullopt;
    const int width = geometry->width;
    const int height = geometry->height;
    if (xcb_get_image_data_length(image.get()) < width * height * 4) return std::nullopt;
    // The QImage only wraps the reply's buffer, which is freed on return, so the copy is what the
    // caller may keep. RGB32 ignores the fourth byte of each pixel.
    return QImage(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32).copy();
}

PanelFrame PanelWindow::look() const {
    const std::optional<QImage> pixels = grab();
    return pixels ? PanelFrame::fromImage(*pixels) : PanelFrame{};
}

QImage PanelWindow::image() const { return grab().value_or(QImage()); }

}  // namespace quillet::bench
