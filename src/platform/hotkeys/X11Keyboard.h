#pragma once

// The keyboard of an X display, through a connection of our own: its
// mappings, passive grabs on the root window, and the key events of those
// grabs. Own connection rather than Qt's, so that it works whatever Qt
// platform the program runs on (tests use the offscreen one) and so that
// the per-client settings made here (detectable auto-repeat) leave Qt's own
// key handling alone. Events are read on the main thread as the socket
// becomes readable, and whenever the event loop is about to sleep (replies
// to our own requests may have queued events already read).

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/hotkeys/Keymap.h"

class QSocketNotifier;
struct xcb_connection_t;

namespace quillet {

// One key going down or up, as the X server reported it.
struct X11KeyEvent {
    bool press = true;
    quint8 keycode = 0;
    quint16 state = 0;  // the X modifier bits before the event
    quint32 time = 0;   // the server's time stamp

    bool operator==(const X11KeyEvent&) const = default;
};

class X11Keyboard : public QObject {
    Q_OBJECT
public:
    enum class GrabResult {
        Grabbed,
        AlreadyTaken,  // another client holds one of the combinations
        Failed,        // no connection, or another error
    };

    // Connects to `display` (":1"), or to $DISPLAY when empty.
    explicit X11Keyboard(const QString& display = {}, QObject* parent = nullptr);
    ~X11Keyboard() override;

    bool isConnected() const;
    // The server reports repeats of a held key as presses only.
    bool hasDetectableAutoRepeat() const { return detectableAutoRepeat_; }

    const KeyboardMapping& keyboardMapping() const { return keyboard_; }
    const ModifierMasks& masks() const { return masks_; }

    // Grabs `keycode` on the root window with each of `masks`: all of them
    // or (on any failure) none.
    GrabResult grab(quint8 keycode, const std::vector<quint16>& masks);
    void ungrab(quint8 keycode, const std::vector<quint16>& masks);

    // The modifiers held right now, asked of the server.
    Qt::KeyboardModifiers queryModifiers() const;

    enum class KeyboardGrab {
        Taken,
        Busy,    // another client holds the keyboard
        Failed,  // no connection, or another error
    };
    // Takes the whole keyboard (an active grab on the root window): every
    // key comes here, whichever window has the focus, until ungrabKeyboard.
    // `freeze`: the server also holds back the keys typed from now on until
    // the grab ends; taking the grab again only changes that.
    KeyboardGrab grabKeyboard(bool freeze = false);
    // Ends the grab; the keys the server held back go to the window with the
    // focus. May be called from any thread (libxcb serialises its requests).
    void ungrabKeyboard();
    // Hands `events` to `window` in order, as events sent by a client: the
    // program that made the window gets them (X marks them as sent).
    void sendKeys(quint32 window, const std::vector<X11KeyEvent>& events);
    // Reads and reports what the server has sent so far.
    void readPending() { process(true); }

signals:
    // A key went down or up: a grabbed one, or any while the keyboard is
    // taken; `state` holds the X modifier bits, `time` the server's time
    // stamp. `repeatFollows` marks the release half of an auto-repeat where
    // the server cannot report repeats as presses only: a press of the same
    // key with the same time stamp comes right after it.
    void keyPressed(quint8 keycode, quint16 state, quint32 time);
    void keyReleased(quint8 keycode, quint16 state, bool repeatFollows, quint32 time);
    // The keyboard or modifier mapping changed (and was read again).
    void keymapChanged();
    void connectionLost();

private:
    void setUpXkb();
    void readMappings();
    // One event (an xcb_generic_event_t) and the one after it, if any.
    void handle(const void* event, const void* next);
    void process(bool fromSocket);

    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    quint8 xkbFirstEvent_ = 0;
    bool xkb_ = false;
    bool detectableAutoRepeat_ = false;
    bool mappingChanged_ = false;
    KeyboardMapping keyboard_;
    ModifierMasks masks_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quillet
