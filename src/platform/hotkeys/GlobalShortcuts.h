#pragma once

// System-wide keyboard shortcuts by name, on X11.
//
// Each declared name has a shortcut: the user's choice stored among the
// preferences under the name (see ShortcutPreference), else its default.
// The shortcut is grabbed on the root window for every combination of Caps
// Lock, Num Lock and Scroll Lock, on every keycode that gives its key symbol
// in the current layout, and grabbed again when the layout changes. A held
// key counts once: one press, one release. Handlers run on the main thread.
//
// A name's grab is released while it is disabled (for instance while a menu
// that shows the same shortcut is open) and every grab while a recorder
// records (`suspend`), so that the keys reach the window that has the focus.
//
// The keyboard can be held for a window of the program that is on its way
// (`holdKeys`): what is typed until the window can take it is kept and then
// handed to it (KeyboardHold); the shortcuts work meanwhile.
//
// Main thread only.

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hotkeys/KeyRepeatFilter.h"
#include "platform/hotkeys/ShortcutError.h"
#include "platform/hotkeys/ShortcutName.h"

namespace quillet {

class Defaults;
class KeyboardHold;
class X11Keyboard;

class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // On the X display `display` (":1"), or $DISPLAY when empty. `defaults`
    // keeps the user's choices; without it only the defaults apply and
    // nothing is stored. Not owned; it must outlive this object.
    explicit GlobalShortcuts(Defaults* defaults, const QString& display = {}, QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // Connected to an X display: shortcuts can work at all.
    bool isConnected() const;

    // Makes `name` known and grabs its shortcut. Declaring a name again
    // changes nothing.
    void declare(const ShortcutName& name);
    bool isDeclared(const QString& name) const;

    // The shortcut in effect (for showing it in menus and settings);
    // nothing when the name has none or is unknown.
    std::optional<QKeySequence> shortcut(const QString& name) const;
    // Why `shortcut` can never be a global shortcut: Unsupported for what is
    // no single key with modifiers that X knows, TakesTyping for a key that
    // types without Ctrl, Alt or Super (grabbing a bare letter would take it
    // from every program while ours runs). Nothing when it can be one.
    static std::optional<ShortcutError> refusal(const QKeySequence& shortcut);
    // Stores the user's choice (nothing: the shortcut is removed) and grabs
    // it. A sequence that can never be a global shortcut is refused, logged
    // and not stored (the `refusal`). Otherwise the choice is kept even when
    // it cannot be grabbed now, and the answer says why; the grab is tried
    // again when the layout changes or the shortcuts are resumed.
    std::optional<ShortcutError> setShortcut(const QString& name, const std::optional<QKeySequence>& shortcut);
    // Forgets the user's choice: the default applies again.
    void resetToDefault(const QString& name);
    // Why the name's shortcut does not work now; nothing while it is grabbed,
    // or has no shortcut, or is disabled or suspended.
    std::optional<ShortcutError> error(const QString& name) const;

    void setKeyDownHandler(const QString& name, Handler handler);
    void setKeyUpHandler(const QString& name, Handler handler);

    // Releases (and later takes again) the shortcuts of `names`; their
    // handlers do not run meanwhile.
    void disable(const QStringList& names);
    void enable(const QStringList& names);
    bool isEnabled(const QString& name) const;

    // Releases every shortcut while a recorder records; nested calls count.
    void suspend();
    void resume();
    bool isSuspended() const { return suspensions_ > 0; }

    // The modifier keys held right now, read from the X server; none when
    // not connected.
    Qt::KeyboardModifiers queryModifiers() const;

    // Takes the keyboard for at most `limit` and keeps the keys typed
    // meanwhile that are no shortcut of this object; false when it cannot be
    // taken (no display, another program holds it).
    bool holdKeys(std::chrono::milliseconds limit);
    bool isHoldingKeys() const;
    // How many key events are kept so far.
    int heldKeyCount() const;
    // Hands the kept keys to the X window `window` of this program in the
    // order typed and lets the keyboard go; returns how many were handed.
    int replayHeldKeys(quint32 window);
    // Lets the keyboard go and forgets the kept keys; returns how many.
    int dropHeldKeys();

signals:
    void pressed(const QString& name);
    void released(const QString& name);
    // The name's shortcut in effect changed.
    void shortcutChanged(const QString& name);
    // The name's error changed.
    void errorChanged(const QString& name);

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;  // X bits, without locks
        std::vector<quint16> masks;
    };
    struct Entry {
        ShortcutName declaration;
        std::optional<QKeySequence> shortcut;
        bool enabled = true;
        std::vector<Grab> grabs;
        std::optional<ShortcutError> error;
        Handler onKeyDown;
        Handler onKeyUp;
    };

    Entry* find(const QString& name);
    const Entry* find(const QString& name) const;
    std::optional<QKeySequence> storedShortcut(const Entry& entry) const;
    void onPreferenceChanged(const QString& key);
    void regrabAll();
    void releaseAll();
    std::optional<ShortcutError> grabEntry(Entry& entry);
    void setError(Entry& entry, std::optional<ShortcutError> error);
    void onKeyPressed(quint8 keycode, quint16 state, quint32 time);
    void onKeyReleased(quint8 keycode, quint16 state, bool repeatFollows, quint32 time);

    QPointer<Defaults> defaults_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::unique_ptr<KeyboardHold> hold_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int suspensions_ = 0;
    KeyRepeatFilter repeats_;
    // Which name a key that is down belongs to, so that its release reaches
    // that name even when the modifiers went up first.
    std::map<quint8, QString> downKeys_;
};

}  // namespace quillet
