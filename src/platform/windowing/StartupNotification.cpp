/*
 * Checks launch identifiers, takes the time out of them and tells X11 listeners that a launch is
 * over. To end one, `end` quotes the identifier into a remove message, cuts that into fixed-size
 * pieces and sends each as a client message to the root window. The functions keep no state, and
 * the two that talk to the server refuse an invalid identifier.
 */
#include "platform/windowing/StartupNotification.h"

#include <xcb/xcb.h>

#include <QWindow>
#include <cstring>

#include "platform/windowing/X11Connection.h"

namespace quillet {
namespace {

// The data bytes of one X11 client message; `end` copies exactly this many from each piece.
constexpr qsizetype kPieceSize = 20;

}  // namespace

bool StartupNotification::isValidIdentifier(const QByteArray& identifier) {
    if (identifier.isEmpty() || identifier.size() > kLongestIdentifier) return false;
    for (const char c : identifier) {
        // Bytes above 0x7F fail either way: as signed chars they are negative, as unsigned ones
        // they exceed '~'.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

quint32 StartupNotification::timestamp(const QByteArray& identifier) {
    const qsizetype at = identifier.lastIndexOf("_TIME");
    if (at < 0) return 0;
    const QByteArray digits = identifier.mid(at + 5);
    // 4294967295, the largest 32-bit value, has ten digits. The limit also keeps the sum below
    // from overflowing 64 bits.
    if (digits.isEmpty() || digits.size() > 10) return 0;
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + quint64(c - '0');
    }
    return value > 0xFFFFFFFFull ? 0 : quint32(value);
}

QByteArray StartupNotification::removeMessage(const QByteArray& identifier) {
    const bool quoted = identifier.contains(' ') || identifier.contains('"') || identifier.contains('\\');
    if (!quoted) return QByteArrayLiteral("remove: ID=") + identifier;
    QByteArray value;
    for (const char c : identifier) {
        // A value a"b goes out as "a\"b", so the inner quote does not end it.
        if (c == '"' || c == '\\') value += '\\';
        value += c;
    }
    return QByteArrayLiteral("remove: ID=\"") + value + '"';
}

QList<QByteArray> StartupNotification::messagePieces(const QByteArray& message) {
    QByteArray whole = message;
    // The nul counts as part of the message: 14 bytes make one piece with 5 nuls of padding, while
    // 20 bytes make two pieces, the second all nuls.
    whole += '\0';
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < whole.size(); at += kPieceSize) {
        QByteArray piece = whole.mid(at, kPieceSize);
        piece.append(kPieceSize - piece.size(), '\0');
        pieces << piece;
    }
    return pieces;
}

void StartupNotification::setWindowIdentifier(QWindow& window, const QByteArray& identifier) {
    xcb_connection_t* c = x11::connection();
    if (!c || !isValidIdentifier(identifier)) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), x11::atom(c, "_NET_STARTUP_ID"),
                        x11::atom(c, "UTF8_STRING"), 8, uint32_t(identifier.size()), identifier.constData());
    xcb_flush(c);
}

void StartupNotification::end(const QByteArray& identifier) {
    xcb_connection_t* c = x11::connection();
    if (!c || !isValidIdentifier(identifier)) return;
    const xcb_window_t root = x11::rootWindow(c);
    if (root == XCB_NONE) return;
    // The pieces name a window of the sender's own, which tells a listener
    // which pieces belong together: an unmapped one made for the message.
    const xcb_window_t sender = xcb_generate_id(c);
    // Override-redirect tells window managers to leave the window alone.
    const uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    const xcb_atom_t begin = x11::atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11::atom(c, "_NET_STARTUP_INFO");
    bool first = true;
    for (const QByteArray& piece : messagePieces(removeMessage(identifier))) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        // Only the first piece has the BEGIN type, which lets a listener see where a message
        // starts.
        event.type = first ? begin : more;
        std::memcpy(event.data.data8, piece.constData(), size_t(kPieceSize));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
        first = false;
    }
    // The server handles one connection's requests in order, so the window still exists while the
    // pieces are sent.
    xcb_destroy_window(c, sender);
    xcb_flush(c);
}

}  // namespace quillet
