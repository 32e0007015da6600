/*
 * Turns key presses into a stored shortcut and derives the texts the field shows. GlobalShortcuts
 * holds the shortcut itself; the recorder keeps two flags and three cached texts, which refresh()
 * recomputes, signalling the ones that differ. A recording runs from start(), which suspends the
 * grabs, through press() to take() or finish(), which lower the flags before resuming. Changing
 * the name or the GlobalShortcuts goes through cancel() first.
 */
#include "kit/settings/ShortcutRecorder.h"

#include "platform/app/AppInfo.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/ShortcutLabel.h"
#include "platform/hotkeys/ShortcutPreference.h"

namespace quillet {

ShortcutRecorder::ShortcutRecorder(QObject* parent) : QObject(parent) { refresh(); }

ShortcutRecorder::ShortcutRecorder(GlobalShortcuts* shortcuts, const QString& name, QObject* parent)
    : QObject(parent), name_(name) {
    setShortcuts(shortcuts);
    // Needed when `shortcuts` is null: setShortcuts() then sees no change and returns before its
    // own refresh, leaving the display text empty.
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    // Resumes without finish(), so that no change signals go out from a recorder being destroyed.
    if (recording_ && shortcuts_) shortcuts_->resume();
}

QObject* ShortcutRecorder::shortcutsObject() const { return shortcuts_.data(); }

void ShortcutRecorder::setShortcutsObject(QObject* shortcuts) {
    setShortcuts(qobject_cast<GlobalShortcuts*>(shortcuts));
}

void ShortcutRecorder::setShortcuts(GlobalShortcuts* shortcuts) {
    if (shortcuts == shortcuts_) return;
    // Must come before the pointer is replaced: the object that was suspended is the one to
    // resume.
    cancel();
    if (shortcuts_) disconnect(shortcuts_, nullptr, this, nullptr);
    shortcuts_ = shortcuts;
    if (shortcuts_) {
        connect(shortcuts_, &GlobalShortcuts::shortcutChanged, this, &ShortcutRecorder::onShortcutChanged);
        connect(shortcuts_, &GlobalShortcuts::errorChanged, this, &ShortcutRecorder::onShortcutChanged);
        connect(shortcuts_, &QObject::destroyed, this, [this] {
            // Nothing is left to resume.
            if (recording_) {
                recording_ = false;
                refused_ = false;
                emit recordingChanged();
            }
            // The QPointer is already null when `destroyed` is emitted, so this empties the texts
            // without calling into the dying object.
            refresh();
        });
    }
    emit shortcutsChanged();
    refresh();
}

void ShortcutRecorder::setName(const QString& name) {
    if (name == name_) return;
    cancel();
    name_ = name;
    emit nameChanged();
    refresh();
}

void ShortcutRecorder::start() {
    if (recording_ || !shortcuts_ || !shortcuts_->isDeclared(name_)) return;
    recording_ = true;
    shortcuts_->suspend();
    emit recordingChanged();
    refresh();
}

void ShortcutRecorder::cancel() { finish(); }

bool ShortcutRecorder::press(int key, int modifiers) {
    if (!recording_) return false;
    // Drops other bits such as the keypad's: Delete on the keypad counts as Delete alone, and Ctrl
    // with keypad 5 becomes Ctrl+5.
    const Qt::KeyboardModifiers held = Qt::KeyboardModifiers(modifiers) & (Qt::ControlModifier | Qt::AltModifier |
                                                                           Qt::ShiftModifier | Qt::MetaModifier);
    // A modifier alone: the key comes next.
    if (!ShortcutPreference::isSingleKey(QKeySequence(key))) return true;
    // Only bare keys act as commands; Ctrl+Escape or Alt+Delete goes on to the refusal check and
    // can become the shortcut.
    if (held == Qt::NoModifier) {
        switch (key) {
            case Qt::Key_Escape:
                cancel();
                return true;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                take(std::nullopt);
                return true;
            case Qt::Key_Tab:
                return false;
            default:
                break;
        }
    }
    // Qt reports Shift+Tab as Backtab, usually with Shift still held, so the switch above misses
    // it. With Ctrl, Alt or Super added it is a candidate like other keys.
    if (key == Qt::Key_Backtab && (held & ~Qt::ShiftModifier) == Qt::NoModifier) return false;

    const QKeySequence sequence(QKeyCombination(held, Qt::Key(key)));
    const std::optional<ShortcutError> refused = GlobalShortcuts::refusal(sequence);
    if (!refused) {
        take(sequence);
        return true;
    }
    // A key without an X key symbol is passed over without a word.
    setRefused(*refused == ShortcutError::TakesTyping);
    return true;
}

void ShortcutRecorder::clear() {
    // A recording ends through take(), which also resumes the grabs. Otherwise the value is stored
    // directly, and the texts follow when GlobalShortcuts signals a change for this name.
    if (recording_) {
        take(std::nullopt);
    } else if (shortcuts_ && shortcuts_->isDeclared(name_)) {
        shortcuts_->setShortcut(name_, std::nullopt);
    }
}

void ShortcutRecorder::take(const std::optional<QKeySequence>& shortcut) {
    if (!recording_ || !shortcuts_) return;
    // Lowered before the calls below: a change signalled from inside them reaches refresh(), which
    // would otherwise still show "Press Shortcut". A cancel() made in answer to recordingChanged
    // likewise finds nothing to end, so resume() is not called twice.
    recording_ = false;
    refused_ = false;
    // Stored while the grabs are released, so that resuming grabs the new
    // shortcut at once rather than the old one first.
    shortcuts_->setShortcut(name_, shortcut);
    shortcuts_->resume();
    emit recordingChanged();
    refresh();
}

void ShortcutRecorder::finish() {
    if (!recording_) return;
    recording_ = false;
    refused_ = false;
    if (shortcuts_) shortcuts_->resume();
    emit recordingChanged();
    refresh();
}

// A key that is passed over arrives here as false and so clears the message left by an earlier
// refusal.
void ShortcutRecorder::setRefused(bool refused) {
    if (refused == refused_) return;
    refused_ = refused;
    refresh();
}

void ShortcutRecorder::onShortcutChanged(const QString& name) {
    if (name == name_) refresh();
}

void ShortcutRecorder::refresh() {
    const std::optional<QKeySequence> shortcut = shortcuts_ ? shortcuts_->shortcut(name_) : std::nullopt;
    const QString text = shortcut ? shortcutLabel(*shortcut) : QString();
    const QString display = recording_        ? QStringLiteral("Press Shortcut")
                            : !text.isEmpty() ? text
                                              : QStringLiteral("Record Shortcut");
    QString error;
    // A refusal hides whatever GlobalShortcuts reports; that error shows again once the flag
    // falls.
    if (refused_) {
        error = message(ShortcutError::TakesTyping);
    } else if (shortcuts_) {
        if (const std::optional<ShortcutError> reported = shortcuts_->error(name_)) error = message(*reported);
    }

    // All three texts are compared and stored before the first signal, so a handler that reads
    // another property gets its new value. Recording Ctrl+Alt+K where there was no shortcut turns
    // "" and "Press Shortcut" both into "Ctrl+Alt+K"; with the error still empty, errorChanged
    // stays silent.
    const bool shortcutDiffers = text != shortcutText_;
    const bool displayDiffers = display != displayText_;
    const bool errorDiffers = error != error_;
    shortcutText_ = text;
    displayText_ = display;
    error_ = error;
    if (shortcutDiffers) emit shortcutChanged();
    if (displayDiffers) emit displayTextChanged();
    if (errorDiffers) emit errorChanged();
}

QString ShortcutRecorder::message(ShortcutError error) {
    switch (error) {
        case ShortcutError::AlreadyTaken:
            return QStringLiteral("Another program uses this shortcut.");
        case ShortcutError::UsedByOtherShortcut:
            return QStringLiteral("%1 uses this shortcut already.").arg(AppInfo::displayName());
        case ShortcutError::NotOnKeyboard:
        case ShortcutError::Unsupported:
            return QStringLiteral("No key on this keyboard types this.");
        case ShortcutError::TakesTyping:
            return QStringLiteral("Use Ctrl, Alt or Super with this key.");
        case ShortcutError::NoDisplay:
            return QStringLiteral("Global shortcuts need an X11 session.");
    }
    // Reached only by a value outside the cases above; the empty text reads as no error. Without a
    // default case, compilers can warn when an enumerator is added but not handled.
    return {};
}

}  // namespace quillet
