/*
 * Keeps one xcb connection and turns what arrives on it into signals. The constructor connects,
 * sets up XKB, reads the mappings and only then hooks process into the event loop. process
 * collects a batch of events, passes them to handle one by one, and reads the mappings again
 * afterwards if an event called for it. For a key press, handle emits the signal first and thaws
 * the keyboard second, so a listener can take the keyboard in between. The watch thread compares
 * lastRead_ with the time data arrived and thaws the keyboard itself when the main thread has
 * fallen behind.
 */
#include "platform/hotkeys/X11Keyboard.h"

#include <xcb/xcb.h>
// The XKB header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/hotkeys/HotkeysLog.h"

namespace quillet {
namespace {

// The X protocol's BadAccess code, which a key grab gets when another client already holds the
// same key and modifiers.
constexpr quint8 kBadAccess = 10;

// Owns a malloc'ed xcb reply and frees it at the end of the scope; null is allowed and tests
// false. freed builds it in place as a return value, so the destructor runs once. A copy would
// free the same reply twice.
template <typename T>
struct Freed {
    T* value;
    ~Freed() { std::free(value); }
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};
template <typename T>
Freed<T> freed(T* value) {
    return Freed<T>{value};
}

}  // namespace

X11Keyboard::X11Keyboard(const QString& display, QObject* parent) : QObject(parent) {
    int screenNumber = 0;
    const QByteArray name = display.toLocal8Bit();
    connection_ = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, so the failure is asked for separately and
    // the object still has to be disconnected. The null connection_ left behind is what the other
    // methods take as not connected.
    if (xcb_connection_has_error(connection_)) {
        hotkeysLog().notice("Cannot connect to the X display %s; global shortcuts are off",
                            log::pub(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // xcb_connect put the display's default screen number in screenNumber; the iterator has to be
    // stepped to it, and rem reaches 0 if the server has fewer screens.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        hotkeysLog().error("The X display has no screen %d", screenNumber);
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    root_ = screens.data->root;
    // XKB events are selected before the mappings are read, so a change that happens during the
    // read is still announced and leads to another read.
    setUpXkb();
    readMappings();

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { process(true); });
    // Waiting for a reply can move events from the socket into xcb's queue, where the notifier
    // cannot see them; this connection empties that queue before the loop sleeps.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { process(false); });
    }
    markRead();
    startWatch();
}

X11Keyboard::~X11Keyboard() {
    // The watch thread uses the connection, so it must have ended before the disconnect.
    stopWatch();
    if (connection_) xcb_disconnect(connection_);
}

void X11Keyboard::markRead() { lastRead_ = std::chrono::steady_clock::now().time_since_epoch().count(); }

void X11Keyboard::startWatch() {
    // If this fails, watch_ stays unstarted and the keyboard works without the time limit;
    // stopWatch then finds nothing to join.
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        hotkeysLog().error("Could not start the keyboard watch: %s", std::strerror(errno));
        stopPipe_[0] = stopPipe_[1] = -1;
        return;
    }
    watch_ = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        const int socket = xcb_get_file_descriptor(connection_);
        for (;;) {
            // Sleeps until the server sends something, which an idle
            // program never has it do: the watch costs no wake-ups then.
            pollfd fds[2] = {{socket, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            const Clock::time_point arrived = Clock::now();
            // Waits on the stop pipe alone: the socket is still readable and would end the wait at
            // once, while a plain sleep would delay the destructor by up to the limit.
            pollfd stop{stopPipe_[0], POLLIN, 0};
            if (::poll(&stop, 1, int(kFreezeLimit.count())) > 0) return;
            // An idle main thread reads what came at once; only a busy one
            // leaves it unread for the whole limit.
            const Clock::time_point read{Clock::duration(lastRead_.load())};
            // With data arriving at 10.0 s, a last read at 10.1 s means the main thread kept up;
            // one at 9.5 s leads on to the check below.
            if (read >= arrived) continue;
            // The main thread may have read the data just before the arrival time was taken, which
            // makes lastRead_ look old; an empty socket shows that nothing is waiting.
            pollfd unread{socket, POLLIN, 0};
            if (::poll(&unread, 1, 0) <= 0) continue;
            // Asking for the keyboard to go on when it is not stopped does
            // nothing.
            thawKeyboard();
            markRead();
        }
    });
}

void X11Keyboard::stopWatch() {
    if (!watch_.joinable()) return;
    const char stop = 1;
    // The byte is never read back, so the pipe stays readable and ends whichever of the two waits
    // the thread is in.
    [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    // Joined before the pipe is closed, so the thread never polls a descriptor that is closed or
    // already reused.
    watch_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    stopPipe_[0] = stopPipe_[1] = -1;
}

void X11Keyboard::thawKeyboard() {
    if (!isConnected()) return;
    xcb_allow_events(connection_, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    // xcb only buffers the request; without the flush the keyboard could stay stopped until
    // something else is sent.
    xcb_flush(connection_);
}

bool X11Keyboard::isConnected() const { return connection_ && !xcb_connection_has_error(connection_); }

void X11Keyboard::setUpXkb() {
    // This reply belongs to xcb's own cache, so it is not wrapped in freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!extension || !extension->present) {
        hotkeysLog().notice("The X server has no XKB; auto-repeat is told apart by time stamps");
        return;
    }
    const auto use = freed(xcb_xkb_use_extension_reply(
        connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    // The version exchange must precede other XKB requests. Without it xkb_ stays false, and
    // mapping changes are noticed through the core MappingNotify alone.
    if (!use || !use->supported) return;
    xkb_ = true;
    xkbFirstEvent_ = extension->first_event;

    const auto flags = freed(xcb_xkb_per_client_flags_reply(
        connection_,
        xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    // The reply tells which flags are now in effect, so this records what the server granted, not
    // what was asked.
    detectableAutoRepeat_ = flags && (flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);

    // A new keyboard, or a changed map, means other keycodes for the same
    // symbols.
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                           XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    const xcb_xkb_select_events_details_t details{};
    // Both event types are selected in full by the second events argument, so the details carry
    // nothing.
    xcb_xkb_select_events_aux(connection_, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, &details);
    xcb_flush(connection_);
}

void X11Keyboard::readMappings() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const quint8 first = setup->min_keycode;
    const quint8 last = setup->max_keycode;
    // Keycodes 8 to 255 give a count of 248, which fits the byte the request takes.
    const auto keyboard = freed(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, quint8(last - first + 1)), nullptr));
    const auto modifiers =
        freed(xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    // Cleared first, so a failed reply leaves an empty mapping and not the symbols of the previous
    // layout.
    keyboard_ = {};
    keyboard_.minKeycode = first;
    if (keyboard) {
        keyboard_.keysymsPerKeycode = keyboard->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(keyboard.value);
        const int count = xcb_get_keyboard_mapping_keysyms_length(keyboard.value);
        keyboard_.keysyms.assign(symbols, symbols + count);
    }
    ModifierMapping modifierMapping;
    if (modifiers) {
        modifierMapping.keycodesPerModifier = modifiers->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.value);
        const int count = xcb_get_modifier_mapping_keycodes_length(modifiers.value);
        modifierMapping.keycodes.assign(codes, codes + count);
    }
    masks_ = ModifierMasks::find(keyboard_, modifierMapping);
}

// Sends the requests for all masks before checking any, so the checks don't cost a round trip per
// mask. An empty list of masks sends nothing and counts as Grabbed.
X11Keyboard::GrabResult X11Keyboard::grab(quint8 keycode, const std::vector<quint16>& masks) {
    if (!isConnected()) return GrabResult::Failed;
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(masks.size());
    for (quint16 mask : masks) {
        // The last mode, synchronous for the keyboard, is what stops the keyboard on the press;
        // the pointer keeps running.
        cookies.push_back(
            xcb_grab_key_checked(connection_, 1, root_, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    }
    bool taken = false;
    bool failed = false;
    std::vector<quint16> grabbed;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i]);
        if (!error) {
            grabbed.push_back(masks[i]);
            continue;
        }
        if (error->error_code == kBadAccess) {
            taken = true;
        } else {
            failed = true;
            hotkeysLog().error("Grabbing keycode %d failed with X error %d", int(keycode), int(error->error_code));
        }
        std::free(error);
    }
    if (!taken && !failed) return GrabResult::Grabbed;
    // Undoes the masks that succeeded: if the third of four is refused, the other three are
    // released again.
    ungrab(keycode, grabbed);
    // A combination held elsewhere outranks other errors when both occurred.
    return taken ? GrabResult::AlreadyTaken : GrabResult::Failed;
}

void X11Keyboard::ungrab(quint8 keycode, const std::vector<quint16>& masks) {
    if (!isConnected()) return;
    // Sent unchecked, so an error would come back later as an event of type 0 and be logged by
    // handle.
    for (quint16 mask : masks) xcb_ungrab_key(connection_, keycode, root_, mask);
    xcb_flush(connection_);
}

Qt::KeyboardModifiers X11Keyboard::queryModifiers() const {
    if (!isConnected()) return Qt::NoModifier;
    // The pointer query is used for its modifier state; it blocks for a round trip, and a failed
    // one reads as no modifiers.
    const auto reply = freed(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    return reply ? masks_.modifiersOf(reply->mask) : Qt::NoModifier;
}

X11Keyboard::KeyboardGrab X11Keyboard::grabKeyboard(bool freeze) {
    if (!isConnected()) return KeyboardGrab::Failed;
    // The main thread is at the keyboard: the watch leaves this grab's own
    // stop alone.
    markRead();
    grabFrozen_ = freeze;
    const auto reply = freed(xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          freeze ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC),
        nullptr));
    // Events read while waiting for the reply (those a grab's change lets
    // go, for one) wait in the connection's queue, where no socket
    // notification tells of them.
    QMetaObject::invokeMethod(this, [this] { process(false); }, Qt::QueuedConnection);
    if (!reply) return KeyboardGrab::Failed;
    switch (reply->status) {
    case XCB_GRAB_STATUS_SUCCESS:
        return KeyboardGrab::Taken;
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
    // Frozen means another client's grab has stopped the keyboard, so it is reported like a held
    // one.
    case XCB_GRAB_STATUS_FROZEN:
        return KeyboardGrab::Busy;
    default:
        return KeyboardGrab::Failed;
    }
}

void X11Keyboard::ungrabKeyboard() {
    if (!isConnected()) return;
    // Dropped before the request goes out: the keys it releases can set off a passive grab again,
    // and handle must see the flag cleared to thaw that press. It is atomic because this may run
    // on another thread.
    grabFrozen_ = false;
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void X11Keyboard::sendKeys(quint32 window, const std::vector<X11KeyEvent>& events) {
    if (!isConnected() || events.empty()) return;
    for (const X11KeyEvent& key : events) {
        // Press and release events share one layout.
        xcb_key_press_event_t event{};
        event.response_type = key.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = key.keycode;
        event.time = key.time;
        event.root = root_;
        event.event = window;
        event.child = XCB_NONE;
        event.state = key.state;
        event.same_screen = 1;
        static_assert(sizeof event == 32, "X events are 32 bytes");
        // No event mask: the event goes to the client that made the window.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    // One flush after the loop sends the whole batch in order.
    xcb_flush(connection_);
}

void X11Keyboard::process(bool fromSocket) {
    if (!connection_) return;
    markRead();
    // Read all that is there first, so that a release can be paired with
    // the press right behind it.
    std::vector<xcb_generic_event_t*> events;
    // From the socket, xcb reads new data as well; otherwise only events it has already read are
    // taken, without touching the socket.
    while (xcb_generic_event_t* event =
               fromSocket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_)) {
        events.push_back(event);
    }
    for (std::size_t i = 0; i < events.size(); ++i) handle(events[i], i + 1 < events.size() ? events[i + 1] : nullptr);
    // Freed only after the loop, since each event but the first is also looked at as the follower
    // of the one before it.
    for (xcb_generic_event_t* event : events) std::free(event);

    // Several change events in one batch cause a single read. The signal comes after it, so
    // listeners find the new mapping and masks.
    if (mappingChanged_) {
        mappingChanged_ = false;
        readMappings();
        hotkeysLog().info("The keyboard mapping changed");
        emit keymapChanged();
    }
    // A broken socket stays readable and would fire the notifier endlessly. Disabling it also
    // serves as the mark that connectionLost has been emitted, as process still runs before the
    // loop sleeps.
    if (xcb_connection_has_error(connection_) && notifier_ && notifier_->isEnabled()) {
        notifier_->setEnabled(false);
        hotkeysLog().error("The connection to the X display broke; global shortcuts are off");
        emit connectionLost();
    }
}

void X11Keyboard::handle(const void* raw, const void* rawNext) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const auto* next = static_cast<const xcb_generic_event_t*>(rawNext);
    // The top bit marks events sent by a client; without the mask 0x82 would not be recognised as
    // a key press, 2.
    const quint8 type = event->response_type & 0x7f;
    // Type 0 is the error of a request that was sent unchecked.
    if (type == 0) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        hotkeysLog().error("X error %d for request %d", int(error->error_code), int(error->major_code));
        return;
    }
    if (type == XCB_KEY_PRESS) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        emit keyPressed(key->detail, key->state, key->time);
        // A grabbed key's press stopped the keyboard: its handlers have run
        // (and may have taken the keyboard), what was typed after it goes
        // on. Not while a grab of our own keeps the keyboard still.
        if (!grabFrozen_) thawKeyboard();
        return;
    }
    if (type == XCB_KEY_RELEASE) {
        const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
        bool repeatFollows = false;
        if (next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(next);
            // A release of keycode 45 at time 1000 followed directly by a press of 45 at 1000 is a
            // repeat; a real second press carries a later time.
            repeatFollows = press->detail == key->detail && press->time == key->time;
        }
        emit keyReleased(key->detail, key->state, repeatFollows, key->time);
        return;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // The remaining kind of request concerns pointer buttons and leaves the keys as they were.
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            mappingChanged_ = true;
        }
        return;
    }
    // XKB events share one event code, and the second byte tells them apart.
    if (xkb_ && type == xkbFirstEvent_) {
        const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) mappingChanged_ = true;
    }
}

}  // namespace quillet
