/*
 * Asks the X server, over a connection held just for one call, which colours the tray's owner has
 * published, and turns such a list into a dark or light verdict. The reading is a chain in which
 * each step needs the one before: connect, look up both atoms, find the selection's owner, read
 * its property. The first step that yields nothing ends it with no value. The two public functions
 * share no state, so a verdict can be had from a plain list without an X server.
 */
#include "platform/tray/TrayColors.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace quillet {
namespace {

// xcb hands out replies allocated with malloc and leaves them to the caller, hence free and not
// delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    // The 1 means "only if it exists": an unknown name gives XCB_ATOM_NONE instead of creating the
    // atom on the server.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

std::optional<bool> darkBarFromTrayColors(const std::vector<uint32_t>& values) {
    if (values.size() < 3) return std::nullopt;
    // Clamping to 16 bits keeps each channel within 0 to 1. Full green alone (0, 0xffff, 0) gives
    // 0.7152, so a dark bar; full red alone gives 0.2126, so a light one.
    const auto channel = [&](size_t i) { return double(std::min<uint32_t>(values[i], 0xffff)) / 0xffff; };
    const double luminance = 0.2126 * channel(0) + 0.7152 * channel(1) + 0.0722 * channel(2);
    return luminance > 0.5;
}

std::optional<std::vector<uint32_t>> readXEmbedTrayColors(const QString& display) {
    int screenNumber = 0;
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, and that too has to be released with
    // xcb_disconnect, so the owner is set up before the error check.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return std::nullopt;

    // The selection atom exists only once a tray has asked for it.
    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = internAtom(c, selectionName);
    const xcb_atom_t colors = internAtom(c, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colors == XCB_ATOM_NONE) return std::nullopt;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;

    // The length 12 counts 32-bit units, not bytes: four colours of three channels.
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr),
        &std::free);
    if (!property || property->format != 32 || property->type != XCB_ATOM_CARDINAL) return std::nullopt;
    // The reply gives its length in bytes, so 48 bytes make 12 values.
    const int count = xcb_get_property_value_length(property.get()) / 4;
    if (count <= 0) return std::nullopt;
    std::vector<uint32_t> values(static_cast<size_t>(count));
    std::memcpy(values.data(), xcb_get_property_value(property.get()), values.size() * 4);
    return values;
}

}  // namespace quillet
