#pragma once

// The model of a global shortcut's recorder field, on the main thread. It
// shows the shortcut in effect for one name of GlobalShortcuts and, while it
// records, takes the next key pressed with its modifiers as that name's new
// shortcut.
//
// While it records, every global shortcut is released
// (GlobalShortcuts::suspend), so that the keys reach the window, even the
// ones that are shortcuts now. Every way a recording ends (a key taken,
// Escape, `cancel` for the focus or the window going away, the model
// destroyed) resumes them exactly once.
//
// Keys while recording:
//   Escape alone              ends it; the shortcut stays as it was.
//   Backspace or Delete alone removes the shortcut: it is stored as removed,
//                             so the default does not come back.
//   Tab, Shift+Tab            are left to the view to move the focus.
//   a modifier alone          waits for the key.
//   a key that types, without Ctrl, Alt or Super
//                             is refused ("Use Ctrl, Alt or Super with this
//                             key."); recording goes on.
//   a key without an X key symbol
//                             is passed over; recording goes on.
//   any other key             becomes the shortcut and ends the recording.
//
// `error` tells why the shortcut does not work, worded for people: the
// refusal while recording, otherwise what GlobalShortcuts reports for the
// name (another program holds the keys, the other name has them, the layout
// has no such key, no X11 session).
//
// QML makes one over the application's GlobalShortcuts:
//
//   ShortcutRecorderField {
//       accessibleLabel: qsTr("Show and hide Quillet")
//       recorder: ShortcutRecorder { shortcuts: settings.shortcuts; name: "togglePanel" }
//   }

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/ShortcutError.h"

namespace quillet {

class ShortcutRecorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A GlobalShortcuts (anything else counts as none).
    Q_PROPERTY(QObject* shortcuts READ shortcutsObject WRITE setShortcutsObject NOTIFY shortcutsChanged)
    // The shortcut's name ("togglePanel").
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool hasShortcut READ hasShortcut NOTIFY shortcutChanged)
    // The shortcut in effect as the views show it ("Ctrl+Alt+K"); "" for none.
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY shortcutChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    // What the field shows: "Press Shortcut" while recording, else the
    // shortcut, else "Record Shortcut".
    Q_PROPERTY(QString displayText READ displayText NOTIFY displayTextChanged)
    // Why the shortcut does not work (a sentence); "" while it works.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit ShortcutRecorder(QObject* parent = nullptr);
    // For `name` of `shortcuts` (not owned; it may go first).
    ShortcutRecorder(GlobalShortcuts* shortcuts, const QString& name, QObject* parent = nullptr);
    // Ends a recording under way, resuming the shortcuts.
    ~ShortcutRecorder() override;

    QObject* shortcutsObject() const;
    GlobalShortcuts* shortcuts() const { return shortcuts_; }
    void setShortcutsObject(QObject* shortcuts);
    // Ends a recording under way first.
    void setShortcuts(GlobalShortcuts* shortcuts);

    const QString& name() const { return name_; }
    // Ends a recording under way first.
    void setName(const QString& name);

    bool hasShortcut() const { return !shortcutText_.isEmpty(); }
    const QString& shortcutText() const { return shortcutText_; }
    bool isRecording() const { return recording_; }
    const QString& displayText() const { return displayText_; }
    const QString& error() const { return error_; }

    // Starts recording; nothing while it records already, or without
    // shortcuts or a declared name.
    Q_INVOKABLE void start();
    // Ends a recording without a change (Escape, the focus or the window
    // gone); nothing when not recording.
    Q_INVOKABLE void cancel();
    // A key pressed in the field (a Qt key and Qt keyboard modifiers).
    // Returns whether the recorder took it: every key while recording except
    // Tab and Shift+Tab; none otherwise.
    Q_INVOKABLE bool press(int key, int modifiers);
    // Removes the shortcut (stored as removed), ending a recording under way.
    Q_INVOKABLE void clear();

    // The sentence for `error` that the field shows under itself.
    static QString message(ShortcutError error);

signals:
    void shortcutsChanged();
    void nameChanged();
    void shortcutChanged();
    void recordingChanged();
    void displayTextChanged();
    void errorChanged();

private:
    void take(const std::optional<QKeySequence>& shortcut);
    void finish();
    void setRefused(bool refused);
    void onShortcutChanged(const QString& name);
    void refresh();

    QPointer<GlobalShortcuts> shortcuts_;
    QString name_;
    bool recording_ = false;
    // The last key pressed while recording was refused.
    bool refused_ = false;
    QString shortcutText_;
    QString displayText_;
    QString error_;
};

}  // namespace quillet
