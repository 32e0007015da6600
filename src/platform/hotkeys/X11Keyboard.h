#pragma once

// The keyboard of an X display, through a connection of our own: its
// mappings, passive grabs on the root window, and the key events of those
// grabs. Own connection rather than Qt's, so that it works whatever Qt
// platform the program runs on (tests use the offscreen one) and so that
// the per-client settings made here (detectable auto-repeat) leave Qt's own
// key handling alone. Events are read on the main thread as the socket
// becomes readable, and whenever the event loop is about to sleep (replies
// to our own requests may have queued events already read).
//
// A grabbed key stops the keyboard when it goes down: the server holds back
// what is typed after it until the press has been read and reported here,
// however busy the main thread is, so that a shortcut's handler can take the
// keyboard before the keys typed after the shortcut reach another window. A
// thread of its own lets the keyboard go when the main thread has read
// nothing for kFreezeLimit, so that a stuck program cannot keep the desktop
// without its keyboard.

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

    // The longest the keyboard stays stopped by a grabbed key's press while
    // the main thread reads nothing.
    static constexpr std::chrono::milliseconds kFreezeLimit{2000};

    // Grabs `keycode` on the root window with each of `masks`: all of them
    // or (on any failure) none. Its press stops the keyboard until
    // thawKeyboard.
    GrabResult grab(quint8 keycode, const std::vector<quint16>& masks);
    // Lets the keyboard stopped by a grabbed key's press go on: the keys
    // typed since then come in order, to the keyboard's grab if one was
    // taken meanwhile, else to the window with the focus. Done once the
    // press has been reported.
    void thawKeyboard();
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
    void markRead();
    void startWatch();
    void stopWatch();

    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    // When the main thread last read events, for the watch.
    std::atomic<std::chrono::steady_clock::rep> lastRead_{0};
    std::atomic<bool> grabFrozen_{false};  // grabKeyboard(true) until ungrabKeyboard
    int stopPipe_[2] = {-1, -1};  // a byte written ends the watch's wait for the server
    std::thread watch_;
    quint8 xkbFirstEvent_ = 0;
    bool xkb_ = false;
    bool detectableAutoRepeat_ = false;
    bool mappingChanged_ = false;
    KeyboardMapping keyboard_;
    ModifierMasks masks_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quillet
