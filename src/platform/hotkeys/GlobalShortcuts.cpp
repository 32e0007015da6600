/*
 * Keeps a list of named shortcuts, grabs their keys from the X server and calls handlers when they
 * go down and up. A change of shortcut, enabled state or suspension ends in regrabAll(), which
 * gives up the grabs and takes them again in declaration order, with each entry's outcome passed
 * through setError(). Key events come in from keyboard_: those that match a grab go to the entry's
 * handler and signal, the others to hold_. downKeys_ ties a key's release to the name its press
 * started.
 */
#include "platform/hotkeys/GlobalShortcuts.h"

#include <algorithm>

#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/HotkeysLog.h"
#include "platform/hotkeys/KeyChord.h"
#include "platform/hotkeys/KeyboardHold.h"
#include "platform/hotkeys/ShortcutPreference.h"
#include "platform/hotkeys/X11Keyboard.h"

namespace quillet {

// hold_ works on *keyboard_, so keyboard_ has to exist first. `defaults` may be null: nothing is
// stored then, and entries start from their declared shortcuts.
GlobalShortcuts::GlobalShortcuts(Defaults* defaults, const QString& display, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      keyboard_(std::make_unique<X11Keyboard>(display)),
      hold_(std::make_unique<KeyboardHold>(*keyboard_)) {
    connect(keyboard_.get(), &X11Keyboard::keyPressed, this, &GlobalShortcuts::onKeyPressed);
    connect(keyboard_.get(), &X11Keyboard::keyReleased, this, &GlobalShortcuts::onKeyReleased);
    connect(keyboard_.get(), &X11Keyboard::keymapChanged, this, [this] {
        // Keycodes may stand for other keys now.
        repeats_.reset();
        downKeys_.clear();
        regrabAll();
    });
    // Once the keyboard reports no connection, this pass leaves NoDisplay as the error of each
    // entry that has a shortcut.
    connect(keyboard_.get(), &X11Keyboard::connectionLost, this, &GlobalShortcuts::regrabAll);
    if (defaults) connect(defaults, &Defaults::changed, this, &GlobalShortcuts::onPreferenceChanged);
}

GlobalShortcuts::~GlobalShortcuts() {
    // hold_ refers to *keyboard_ and has to go while that still exists; the ungrabbing that
    // follows needs keyboard_ as well.
    hold_.reset();
    releaseAll();
}

bool GlobalShortcuts::isConnected() const { return keyboard_->isConnected(); }

// Null for an undeclared name. The list owns its entries through pointers, so the result stays
// valid when declare() makes the list grow.
GlobalShortcuts::Entry* GlobalShortcuts::find(const QString& name) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->declaration.name == name; });
    return it == entries_.end() ? nullptr : it->get();
}

const GlobalShortcuts::Entry* GlobalShortcuts::find(const QString& name) const {
    // The cast only reuses the search above; nothing is changed through it.
    return const_cast<GlobalShortcuts*>(this)->find(name);
}

std::optional<QKeySequence> GlobalShortcuts::storedShortcut(const Entry& entry) const {
    const QVariant stored = defaults_ ? defaults_->value(entry.declaration.name) : QVariant();
    // Asking effective() without a default shows whether the stored text itself yields a shortcut.
    // Blank text is not worth a notice.
    if (stored.metaType() == QMetaType::fromType<QString>() && !stored.toString().trimmed().isEmpty() &&
        !ShortcutPreference::effective(stored, std::nullopt)) {
        hotkeysLog().notice("Stored shortcut %s of %s cannot be a global shortcut; its default applies",
                            log::pub(stored.toString()), log::pub(entry.declaration.name));
    }
    return ShortcutPreference::effective(stored, entry.declaration.defaultShortcut);
}

void GlobalShortcuts::declare(const ShortcutName& name) {
    // A second declaration of a name is ignored: the first default, handlers and grabs stay.
    if (find(name.name)) return;
    auto entry = std::make_unique<Entry>();
    entry->declaration = name;
    entry->shortcut = storedShortcut(*entry);
    entries_.push_back(std::move(entry));
    // The entry is already in the list here, so a receiver of errorChanged() can look it up by
    // name.
    setError(*entries_.back(), grabEntry(*entries_.back()));
}

bool GlobalShortcuts::isDeclared(const QString& name) const { return find(name) != nullptr; }

std::optional<QKeySequence> GlobalShortcuts::shortcut(const QString& name) const {
    const Entry* entry = find(name);
    return entry ? entry->shortcut : std::nullopt;
}

// Judges the shortcut alone, without the keyboard or other entries. grabEntry() asks again,
// because defaults and stored values do not pass through setShortcut().
std::optional<ShortcutError> GlobalShortcuts::refusal(const QKeySequence& shortcut) {
    const std::optional<KeyChord> chord = KeyChord::from(shortcut);
    if (!chord) return ShortcutError::Unsupported;
    if (chord->takesTyping()) return ShortcutError::TakesTyping;
    return std::nullopt;
}

std::optional<ShortcutError> GlobalShortcuts::setShortcut(const QString& name,
                                                          const std::optional<QKeySequence>& shortcut) {
    Entry* entry = find(name);
    if (!entry) {
        hotkeysLog().error("No global shortcut named %s", log::pub(name));
        return ShortcutError::Unsupported;
    }
    if (shortcut) {
        if (const std::optional<ShortcutError> refused = refusal(*shortcut)) {
            hotkeysLog().notice("Refusing %s as global shortcut %s: %s",
                                log::pub(shortcut->toString(QKeySequence::PortableText)), log::pub(name),
                                log::pub(describe(*refused)));
            return refused;
        }
    }
    // Stored before the entry changes. If defaults_ reports the write at once,
    // onPreferenceChanged() has already done the work, and the comparison below keeps
    // shortcutChanged() from being sent twice.
    if (defaults_) defaults_->setValue(name, ShortcutPreference::text(shortcut));
    if (entry->shortcut != shortcut) {
        entry->shortcut = shortcut;
        regrabAll();
        emit shortcutChanged(name);
    }
    // A shortcut that passed refusal() but could not be grabbed stays stored and set; this is how
    // the caller learns of it.
    return entry->error;
}

void GlobalShortcuts::resetToDefault(const QString& name) {
    Entry* entry = find(name);
    if (!entry) return;
    if (defaults_) defaults_->remove(name);
    // Compared after the removal for the same reason as in setShortcut().
    if (entry->shortcut != entry->declaration.defaultShortcut) {
        entry->shortcut = entry->declaration.defaultShortcut;
        regrabAll();
        emit shortcutChanged(name);
    }
}

void GlobalShortcuts::onPreferenceChanged(const QString& key) {
    Entry* entry = find(key);
    if (!entry) return;
    const std::optional<QKeySequence> now = storedShortcut(*entry);
    // Stops here when the stored value changed without a change in the shortcut it stands for.
    if (now == entry->shortcut) return;
    entry->shortcut = now;
    regrabAll();
    emit shortcutChanged(key);
}

std::optional<ShortcutError> GlobalShortcuts::error(const QString& name) const {
    const Entry* entry = find(name);
    return entry ? entry->error : std::nullopt;
}

void GlobalShortcuts::setKeyDownHandler(const QString& name, Handler handler) {
    if (Entry* entry = find(name)) entry->onKeyDown = std::move(handler);
}

void GlobalShortcuts::setKeyUpHandler(const QString& name, Handler handler) {
    if (Entry* entry = find(name)) entry->onKeyUp = std::move(handler);
}

void GlobalShortcuts::disable(const QStringList& names) {
    bool changed = false;
    for (const QString& name : names) {
        Entry* entry = find(name);
        if (entry && entry->enabled) {
            entry->enabled = false;
            changed = true;
        }
    }
    // All shortcuts are grabbed anew, not just the named ones, as this may free a combination for
    // another entry. If A and B share one and A was declared first, disabling A lets B have it;
    // enabling A again takes it back and B gets UsedByOtherShortcut.
    if (changed) regrabAll();
}

void GlobalShortcuts::enable(const QStringList& names) {
    bool changed = false;
    for (const QString& name : names) {
        Entry* entry = find(name);
        if (entry && !entry->enabled) {
            entry->enabled = true;
            changed = true;
        }
    }
    if (changed) regrabAll();
}

bool GlobalShortcuts::isEnabled(const QString& name) const {
    const Entry* entry = find(name);
    return entry && entry->enabled;
}

void GlobalShortcuts::suspend() {
    // Calls nest: only the first suspend() gives up the grabs, and only the resume() that brings
    // the count back to 0 restores them.
    if (++suspensions_ == 1) regrabAll();
}

void GlobalShortcuts::resume() {
    // A resume() without a suspend() is ignored, so the count cannot fall below zero and cancel a
    // later suspension.
    if (suspensions_ == 0) return;
    if (--suspensions_ == 0) regrabAll();
}

Qt::KeyboardModifiers GlobalShortcuts::queryModifiers() const { return keyboard_->queryModifiers(); }

bool GlobalShortcuts::holdKeys(std::chrono::milliseconds limit) { return hold_->begin(limit); }

bool GlobalShortcuts::isHoldingKeys() const { return hold_->isHolding(); }

int GlobalShortcuts::heldKeyCount() const { return hold_->heldCount(); }

int GlobalShortcuts::replayHeldKeys(quint32 window) { return hold_->replayInto(window); }

int GlobalShortcuts::dropHeldKeys() { return hold_->drop(); }

// Gives up the grabs only; shortcuts and errors stay as they are.
void GlobalShortcuts::releaseAll() {
    for (auto& entry : entries_) {
        for (const Grab& grab : entry->grabs) keyboard_->ungrab(grab.keycode, grab.masks);
        entry->grabs.clear();
    }
}

void GlobalShortcuts::regrabAll() {
    // Everything is released before the first grab. Otherwise an entry could meet the old grab of
    // a later one and be refused a combination that was about to become free.
    releaseAll();
    // In declaration order: of two names with the same shortcut, the one
    // declared first keeps it.
    for (auto& entry : entries_) setError(*entry, grabEntry(*entry));
}

// Takes all keys of one shortcut or none, and expects entry.grabs to be empty. The order of the
// checks decides what is reported: a missing display shows even for a disabled entry, while a
// disabled or suspended one otherwise has no error.
std::optional<ShortcutError> GlobalShortcuts::grabEntry(Entry& entry) {
    if (!entry.shortcut) return std::nullopt;
    if (!keyboard_->isConnected()) return ShortcutError::NoDisplay;
    if (!entry.enabled || isSuspended()) return std::nullopt;
    if (const std::optional<ShortcutError> refused = refusal(*entry.shortcut)) return refused;
    const std::optional<KeyChord> chord = KeyChord::from(*entry.shortcut);
    // The same symbol can sit on several keys, and each of these positions gets its own grab.
    const std::vector<KeyPosition> positions = keyboard_->keyboardMapping().positionsOf(chord->keysym);
    if (positions.empty()) return ShortcutError::NotOnKeyboard;

    const ModifierMasks& masks = keyboard_->masks();
    // If the third of three positions is refused, the two already grabbed are given back, so the
    // shortcut does not work on some of its keys only.
    const auto undo = [&] {
        for (const Grab& grab : entry.grabs) keyboard_->ungrab(grab.keycode, grab.masks);
        entry.grabs.clear();
    };
    for (const KeyPosition& position : positions) {
        Grab grab;
        grab.keycode = position.keycode;
        // A symbol on a key's shifted level can only be typed with Shift, so Shift joins the
        // chord's own modifiers. This value is what onKeyPressed() compares; grab.masks is what is
        // grabbed and later ungrabbed.
        grab.modifiers = quint16(masks.bitsOf(chord->modifiers) | (position.needsShift ? xmod::Shift : 0));
        grab.masks = masks.grabMasks(grab.modifiers);
        // Has to be checked here, because the X server refuses a combination only when another
        // client holds it. The entry itself is left out, so its own positions do not count as a
        // conflict.
        const bool ours = std::any_of(entries_.begin(), entries_.end(), [&](const auto& other) {
            return other.get() != &entry && std::any_of(other->grabs.begin(), other->grabs.end(), [&](const Grab& g) {
                       return g.keycode == grab.keycode && g.modifiers == grab.modifiers;
                   });
        });
        if (ours) {
            undo();
            return ShortcutError::UsedByOtherShortcut;
        }
        switch (keyboard_->grab(grab.keycode, grab.masks)) {
            case X11Keyboard::GrabResult::Grabbed:
                entry.grabs.push_back(grab);
                break;
            case X11Keyboard::GrabResult::AlreadyTaken:
                undo();
                return ShortcutError::AlreadyTaken;
            case X11Keyboard::GrabResult::Failed:
                undo();
                // A grab can also fail because the connection broke during the call, so the
                // connection is asked again to pick the error.
                return keyboard_->isConnected() ? ShortcutError::Unsupported : ShortcutError::NoDisplay;
        }
    }
    hotkeysLog().info("Global shortcut %s (%s) is set", log::pub(entry.declaration.name),
                      log::pub(ShortcutPreference::text(entry.shortcut)));
    return std::nullopt;
}

void GlobalShortcuts::setError(Entry& entry, std::optional<ShortcutError> error) {
    // regrabAll() comes through here for each entry, and only real changes are to be signalled.
    // Going from an error back to none is such a change too.
    if (entry.error == error) return;
    entry.error = error;
    if (error) {
        hotkeysLog().notice("Global shortcut %s (%s): %s", log::pub(entry.declaration.name),
                            log::pub(ShortcutPreference::text(entry.shortcut)), log::pub(describe(*error)));
    }
    emit errorChanged(entry.declaration.name);
}

void GlobalShortcuts::onKeyPressed(quint8 keycode, quint16 state, quint32 time) {
    // State bits outside significant() do not take part in the match, as grab.modifiers is
    // compared for equality.
    const quint16 held = state & keyboard_->masks().significant();
    Entry* match = nullptr;
    for (auto& entry : entries_) {
        if (!entry->enabled || isSuspended()) continue;
        const bool grabbed = std::any_of(entry->grabs.begin(), entry->grabs.end(),
                                         [&](const Grab& g) { return g.keycode == keycode && g.modifiers == held; });
        if (grabbed) {
            match = entry.get();
            break;
        }
    }
    if (!match) {
        hold_->add(X11KeyEvent{true, keycode, state, time});
        return;
    }
    // A held key sends further presses; only the first may run the handler.
    if (!repeats_.press(keycode)) {
        hotkeysLog().debug("Ignoring a repeated press of %s", log::pub(match->declaration.name));
        return;
    }
    // Recorded before the handler runs, so a release that arrives while the handler is still busy
    // finds its press.
    downKeys_[keycode] = match->declaration.name;
    const QString name = match->declaration.name;
    if (match->onKeyDown) match->onKeyDown();
    emit pressed(name);
}

void GlobalShortcuts::onKeyReleased(quint8 keycode, quint16 state, bool repeatFollows, quint32 time) {
    // Matched by keycode alone: with Ctrl+K, Ctrl may come up first, and the release of K then no
    // longer carries it. Keys whose press did not start a shortcut go to hold_.
    if (!repeats_.isDown(keycode)) {
        hold_->add(X11KeyEvent{false, keycode, state, time});
        return;
    }
    // When this is not yet the final release, downKeys_ keeps the name for the one that follows.
    if (!repeats_.release(keycode, repeatFollows)) return;
    const auto it = downKeys_.find(keycode);
    if (it == downKeys_.end()) return;
    const QString name = it->second;
    downKeys_.erase(it);
    Entry* entry = find(name);
    // The press is forgotten by now, so a shortcut disabled or suspended while its key was down
    // gets neither the handler call nor released().
    if (!entry || !entry->enabled || isSuspended()) return;
    if (entry->onKeyUp) entry->onKeyUp();
    emit released(name);
}

}  // namespace quillet
