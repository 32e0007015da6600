/*
 * Keeps a cached desktop number in step with the root window's property. The constructor asks the
 * server for property changes, reads the first value and installs an event filter on the
 * application. From then on the filter reads the property again when it changes and emits the
 * signal if the number differs.
 */
#include "platform/windowing/CurrentDesktopWatcher.h"

#include <QCoreApplication>

#include "platform/windowing/X11Connection.h"
#include "platform/windowing/X11Reply.h"

namespace quillet {

CurrentDesktopWatcher::CurrentDesktopWatcher(QObject* parent) : QObject(parent) {
    xcb_connection_t* c = x11::connection();
    if (!c) return;
    root_ = x11::rootWindow(c);
    atom_ = x11::atom(c, "_NET_CURRENT_DESKTOP");
    // Event masks are per client: add property changes to what Qt's own
    // connection already selects on the root window, never replace it.
    const auto attributes =
        x11::reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Read after the event mask is set, so that a later change still brings an event.
    current_ = read();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CurrentDesktopWatcher::~CurrentDesktopWatcher() {
    // `root_` stays 0 when the constructor found no connection and installed no filter; the
    // application object may also be gone already.
    if (root_ != 0 && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

int CurrentDesktopWatcher::read() const {
    xcb_connection_t* c = x11::connection();
    if (!c || atom_ == XCB_ATOM_NONE) return -1;
    const auto value =
        x11::reply(xcb_get_property_reply(c, xcb_get_property(c, 0, root_, atom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The length is in bytes, so one 32-bit value needs 4. A missing property has format 0 and
    // gives -1.
    if (!value || value->format != 32 || xcb_get_property_value_length(value.get()) < 4) return -1;
    return int(*static_cast<const uint32_t*>(xcb_get_property_value(value.get())));
}

bool CurrentDesktopWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || root_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it off leaves the type.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window != root_ || property->atom != atom_) return false;
    const int now = read();
    if (now != current_) {
        // Stored before the signal, so that slots calling `currentDesktop()` see the new number.
        current_ = now;
        emit currentDesktopChanged();
    }
    // Qt may want the root's property changes too.
    return false;
}

}  // namespace quillet
