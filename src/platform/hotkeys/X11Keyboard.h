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

signals:
    // A grabbed key went down or up; `state` holds the X modifier bits.
    // `repeatFollows` marks the release half of an auto-repeat where the
    // server cannot report repeats as presses only: a press of the same key
    // with the same time stamp comes right after it.
    void keyPressed(quint8 keycode, quint16 state);
    void keyReleased(quint8 keycode, quint16 state, bool repeatFollows);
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
