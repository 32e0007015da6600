// The recorder's model over GlobalShortcuts without an X display (the test
// environment has none): what it shows, the keys it takes while recording,
// and that every way a recording ends resumes the shortcuts exactly once.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>

#include "kit/settings/ShortcutRecorder.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

// Drives ShortcutRecorder directly through start, press, clear and cancel, with no window or view
// involved. A key that is accepted goes through the recorder into Defaults under the shortcut's
// name, and GlobalShortcuts and the recorders read the shortcut in effect from there. Starting a
// recording suspends the GlobalShortcuts object and ending it resumes it, so many tests check
// isSuspended beside isRecording. The names must be declared on GlobalShortcuts before a recorder
// can record for them, which the fixture does for both names below.
const QString kToggle = ShortcutName::togglePanel().name;
const QString kJoin = ShortcutName::joinMeeting().name;
// Shown wherever a name has a shortcut, because the fixture gives GlobalShortcuts no display. A
// name without a shortcut has an empty error instead, so this sentence also tells the two states
// apart.
const QString kNoSession = QStringLiteral("Global shortcuts need an X11 session.");
const QString kUseModifier = QStringLiteral("Use Ctrl, Alt or Super with this key.");

// Plain ints, so that combinations made with | fit the int column of the key table.
constexpr int kNone = Qt::NoModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
constexpr int kShift = Qt::ShiftModifier;
// Qt calls this modifier Meta: it is stored as "Meta+Space" but shown as "Super+Space", so stored
// and shown texts differ for it.
constexpr int kSuper = Qt::MetaModifier;

class ShortcutRecorderTest : public testing::Test {
protected:
    // Both names are declared before a test body runs. togglePanel comes with the default
    // Ctrl+Alt+K and joinMeeting with none, which gives the tests one name of each kind.
    ShortcutRecorderTest()
        : defaults(std::make_unique<Defaults>(test::configHome() + QStringLiteral("/quillet/preferences.json"))),
          shortcuts(std::make_unique<GlobalShortcuts>(defaults.get())) {
        shortcuts->declare(ShortcutName::togglePanel());
        shortcuts->declare(ShortcutName::joinMeeting());
    }

    // The raw stored value, without the default filled in. An invalid QVariant means nothing was
    // stored and the default applies; a stored empty string means the shortcut was removed.
    QVariant stored(const QString& name) const { return defaults->value(name); }

    // Declared before shortcuts so that it is destroyed after it: shortcuts works through the raw
    // pointer it was given.
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<GlobalShortcuts> shortcuts;
};

TEST_F(ShortcutRecorderTest, ShowsTheShortcutInEffectAndWhyItDoesNotWork) {
    ShortcutRecorder toggle(shortcuts.get(), kToggle);
    EXPECT_TRUE(toggle.hasShortcut());
    EXPECT_EQ(toggle.shortcutText(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(toggle.displayText(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(toggle.isRecording());
    EXPECT_EQ(toggle.error(), kNoSession);

    // No default and nothing recorded: nothing to grab, nothing wrong.
    ShortcutRecorder join(shortcuts.get(), kJoin);
    EXPECT_FALSE(join.hasShortcut());
    EXPECT_EQ(join.shortcutText(), QString());
    EXPECT_EQ(join.displayText(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(join.error(), QString());

    // A change made elsewhere (another recorder, the preferences) shows.
    QSignalSpy changed(&join, &ShortcutRecorder::shortcutChanged);
    QSignalSpy errors(&join, &ShortcutRecorder::errorChanged);
    // Written past the recorder, so the new text can only reach it by way of the shortcuts' own
    // notice of the change. The error goes from empty to the missing session at the same time,
    // hence one signal of each kind.
    defaults->setValue(kJoin, QStringLiteral("Meta+Shift+J"));
    EXPECT_EQ(join.shortcutText(), QStringLiteral("Super+Shift+J"));
    EXPECT_EQ(join.error(), kNoSession);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(errors.count(), 1);
    // The other name's recorder stays as it was.
    EXPECT_EQ(toggle.shortcutText(), QStringLiteral("Ctrl+Alt+K"));

    // Without shortcuts, or for a name they do not know, there is nothing
    // to show or record.
    ShortcutRecorder nothing;
    EXPECT_EQ(nothing.displayText(), QStringLiteral("Record Shortcut"));
    nothing.start();
    EXPECT_FALSE(nothing.isRecording());
    // Starting for an undeclared name must not suspend anything: with no recording under way, no
    // end would come to resume the shortcuts.
    ShortcutRecorder unknown(shortcuts.get(), QStringLiteral("noSuchName"));
    unknown.start();
    EXPECT_FALSE(unknown.isRecording());
    EXPECT_FALSE(shortcuts->isSuspended());
}

// NotOnKeyboard and Unsupported share a sentence on purpose of the table: two rows expect the same
// text, so changing one of them alone fails here.
TEST_F(ShortcutRecorderTest, TheSentencesForEachError) {
    const struct {
        ShortcutError error;
        const char* sentence;
    } cases[] = {
        {ShortcutError::AlreadyTaken, "Another program uses this shortcut."},
        {ShortcutError::UsedByOtherShortcut, "Quillet uses this shortcut already."},
        {ShortcutError::NotOnKeyboard, "No key on this keyboard types this."},
        {ShortcutError::Unsupported, "No key on this keyboard types this."},
        {ShortcutError::TakesTyping, "Use Ctrl, Alt or Super with this key."},
        {ShortcutError::NoDisplay, "Global shortcuts need an X11 session."},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortcutRecorder::message(c.error), QString::fromUtf8(c.sentence));
}

// Each row presses one key while the toggle recorder records.
TEST_F(ShortcutRecorderTest, KeysWhileRecording) {
    // The expected state after a single press. Taken and recording vary separately: an accepted
    // key is true, false; a refused or waiting key is true, true; Tab is false, true, since the
    // recorder leaves it to the view and the recording goes on until something else ends it.
    const struct {
        const char* what;
        int key;
        // May carry more than the four usual modifiers: the keypad row passes Qt::KeypadModifier,
        // which does not count as Ctrl, Alt or Super, so the digit is refused like a bare one.
        int modifiers;
        bool taken;        // the recorder takes the key (the view does not pass it on)
        bool recording;    // still recording afterwards
        // QVariant() and QString() are different expectations here: Escape leaves nothing stored
        // and Ctrl+Alt+K in effect, while Backspace stores an empty string and leaves no shortcut.
        QVariant stored;   // under "togglePanel"; invalid: nothing
        const char* shown;
        const char* error;  // the default's missing session shows until a refusal
    } cases[] = {
        {"a shortcut", Qt::Key_J, kCtrl | kAlt, true, false, "Ctrl+Alt+J", "Ctrl+Alt+J", "Global shortcuts need an X11 session."},
        {"with Super", Qt::Key_Space, kSuper, true, false, "Meta+Space", "Super+Space", "Global shortcuts need an X11 session."},
        {"Ctrl and Shift with a symbol", Qt::Key_At, kCtrl | kShift, true, false, "Ctrl+Shift+@", "Ctrl+Shift+@", "Global shortcuts need an X11 session."},
        {"a function key alone", Qt::Key_F12, kNone, true, false, "F12", "F12", "Global shortcuts need an X11 session."},
        {"Ctrl+Tab", Qt::Key_Tab, kCtrl, true, false, "Ctrl+Tab", "Ctrl+Tab", "Global shortcuts need an X11 session."},
        {"Ctrl+Escape", Qt::Key_Escape, kCtrl, true, false, "Ctrl+Esc", "Ctrl+Esc", "Global shortcuts need an X11 session."},
        {"Escape keeps the old one", Qt::Key_Escape, kNone, true, false, QVariant(), "Ctrl+Alt+K", "Global shortcuts need an X11 session."},
        {"Backspace removes it", Qt::Key_Backspace, kNone, true, false, QString(), "Record Shortcut", ""},
        {"Delete removes it", Qt::Key_Delete, kNone, true, false, QString(), "Record Shortcut", ""},
        {"a letter alone", Qt::Key_J, kNone, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"a letter with Shift", Qt::Key_J, kShift, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"Space alone", Qt::Key_Space, kNone, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"an arrow alone", Qt::Key_Left, kNone, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"Return alone", Qt::Key_Return, kNone, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"Shift+Escape", Qt::Key_Escape, kShift, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"a keypad digit", Qt::Key_5, Qt::KeypadModifier, true, true, QVariant(), "Press Shortcut", "Use Ctrl, Alt or Super with this key."},
        {"a modifier alone waits", Qt::Key_Control, kCtrl, true, true, QVariant(), "Press Shortcut", "Global shortcuts need an X11 session."},
        {"Super alone waits", Qt::Key_Super_L, kSuper, true, true, QVariant(), "Press Shortcut", "Global shortcuts need an X11 session."},
        {"a key X has no symbol for", Qt::Key_Launch0, kCtrl, true, true, QVariant(), "Press Shortcut", "Global shortcuts need an X11 session."},
        {"Tab moves the focus", Qt::Key_Tab, kNone, false, true, QVariant(), "Press Shortcut", "Global shortcuts need an X11 session."},
        {"Shift+Tab moves the focus back", Qt::Key_Backtab, kShift, false, true, QVariant(), "Press Shortcut", "Global shortcuts need an X11 session."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one Defaults, so the previous row's result has to go. After the Backspace row
        // an empty string is stored; without this line the next row would begin with no shortcut,
        // and its error would be empty rather than the missing session.
        defaults->remove(kToggle);
        ShortcutRecorder recorder(shortcuts.get(), kToggle);
        recorder.start();
        ASSERT_TRUE(recorder.isRecording());
        EXPECT_EQ(recorder.displayText(), QStringLiteral("Press Shortcut"));
        // While recording only the refusal (or the missing session) can be wrong.
        EXPECT_EQ(recorder.error(), kNoSession);

        EXPECT_EQ(recorder.press(c.key, c.modifiers), c.taken);
        EXPECT_EQ(recorder.isRecording(), c.recording);
        // The suspension lasts as long as the recording, so a refused key must not let the global
        // shortcuts back in.
        EXPECT_EQ(shortcuts->isSuspended(), c.recording);
        EXPECT_EQ(stored(kToggle), c.stored);
        EXPECT_EQ(recorder.displayText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(recorder.error(), QString::fromUtf8(c.error));
        // Ends the recording in the rows that are still going, so the next row begins unsuspended;
        // after a row that has ended it changes nothing.
        recorder.cancel();
    }
}

TEST_F(ShortcutRecorderTest, ARefusedKeyLeavesTheRecordingGoingUntilAKeyIsTaken) {
    ShortcutRecorder recorder(shortcuts.get(), kJoin);
    // The spies are attached before start, so the counts below cover the whole recording. The join
    // name has no shortcut yet, so its error starts out empty.
    QSignalSpy errors(&recorder, &ShortcutRecorder::errorChanged);
    QSignalSpy recording(&recorder, &ShortcutRecorder::recordingChanged);
    QSignalSpy display(&recorder, &ShortcutRecorder::displayTextChanged);
    recorder.start();
    EXPECT_EQ(recording.count(), 1);
    EXPECT_EQ(display.count(), 1);
    EXPECT_TRUE(recorder.press(Qt::Key_J, kNone));
    EXPECT_TRUE(recorder.press(Qt::Key_J, kNone));  // a held key repeats
    EXPECT_EQ(recorder.error(), kUseModifier);
    EXPECT_EQ(errors.count(), 1);  // changed once, not per press
    // A modifier on its way leaves the sentence up.
    EXPECT_TRUE(recorder.press(Qt::Key_Alt, kAlt));
    EXPECT_EQ(recorder.error(), kUseModifier);
    EXPECT_FALSE(stored(kJoin).isValid());

    // The same letter that was refused alone is accepted with Alt. The refusal gives way to the
    // missing session, because the name now has a shortcut that cannot be grabbed.
    EXPECT_TRUE(recorder.press(Qt::Key_J, kAlt));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(stored(kJoin), QStringLiteral("Alt+J"));
    EXPECT_EQ(recorder.shortcutText(), QStringLiteral("Alt+J"));
    EXPECT_EQ(recorder.error(), kNoSession);
    // One signal for the start and one for the end; the refused presses in between add none.
    EXPECT_EQ(recording.count(), 2);

    // Not recording: keys are not the recorder's.
    EXPECT_FALSE(recorder.press(Qt::Key_K, kCtrl | kAlt));
    EXPECT_EQ(stored(kJoin), QStringLiteral("Alt+J"));

    // Escape after a refusal keeps the old shortcut and drops the sentence.
    recorder.start();
    recorder.press(Qt::Key_Left, kNone);
    EXPECT_EQ(recorder.error(), kUseModifier);
    recorder.press(Qt::Key_Escape, kNone);
    // Alt+J is still in effect, so dropping the refusal uncovers its missing session again, not an
    // empty error.
    EXPECT_EQ(recorder.error(), kNoSession);
    EXPECT_EQ(stored(kJoin), QStringLiteral("Alt+J"));
}

TEST_F(ShortcutRecorderTest, ClearRemovesTheShortcutForGood) {
    ShortcutRecorder recorder(shortcuts.get(), kToggle);
    recorder.clear();
    // Clearing stores an empty string. Removing the entry instead would bring the default
    // Ctrl+Alt+K back.
    EXPECT_EQ(stored(kToggle), QString());  // removed, not back to the default
    EXPECT_FALSE(recorder.hasShortcut());
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(recorder.error(), QString());
    EXPECT_EQ(shortcuts->shortcut(kToggle), std::nullopt);
    // A later launch reads it as removed too.
    GlobalShortcuts again(defaults.get());
    again.declare(ShortcutName::togglePanel());
    EXPECT_EQ(again.shortcut(kToggle), std::nullopt);

    // While recording it ends the recording as well.
    recorder.start();
    // Refused, so a sentence is up when clear comes; clear has to drop it along with the
    // recording.
    recorder.press(Qt::Key_J, kNone);
    recorder.clear();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(shortcuts->isSuspended());
    EXPECT_EQ(recorder.error(), QString());
}

// Every way a recording ends, and whether it stores something. Another
// suspension is held throughout (as a second recorder would): a second
// resume from the recorder would end it too early.
TEST_F(ShortcutRecorderTest, EveryEndResumesTheShortcutsExactlyOnce) {
    struct Case {
        const char* what;
        // Takes the owning pointer by reference so that the last row can destroy the recorder; the
        // loop then has to check for null.
        std::function<void(std::unique_ptr<ShortcutRecorder>&)> end;
    };
    const Case cases[] = {
        {"a key taken", [](auto& r) { r->press(Qt::Key_L, kCtrl | kShift); }},
        {"Escape", [](auto& r) { r->press(Qt::Key_Escape, kNone); }},
        {"Backspace", [](auto& r) { r->press(Qt::Key_Backspace, kNone); }},
        {"Delete", [](auto& r) { r->press(Qt::Key_Delete, kNone); }},
        {"cancelled (focus lost, window closed)", [](auto& r) { r->cancel(); }},
        {"cleared", [](auto& r) { r->clear(); }},
        {"another name", [](auto& r) { r->setName(kJoin); }},
        {"no shortcuts any more", [](auto& r) { r->setShortcuts(nullptr); }},
        {"destroyed", [](auto& r) { r.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two passes catch opposite mistakes. Without the outer suspension, a missing resume
        // leaves the shortcuts suspended. With it, suspend and start make two holds and the end
        // releases one, so isSuspended must stay true; a second release would turn it false.
        for (const bool held : {false, true}) {
            if (held) shortcuts->suspend();
            auto recorder = std::make_unique<ShortcutRecorder>(shortcuts.get(), kToggle);
            recorder->start();
            recorder->start();  // a second start changes nothing
            EXPECT_TRUE(shortcuts->isSuspended());
            c.end(recorder);
            if (recorder) {
                EXPECT_FALSE(recorder->isRecording());
                // Ending again changes nothing.
                recorder->cancel();
                recorder->press(Qt::Key_Escape, kNone);
            }
            // Destruction is an end too, so after an earlier end it must not resume once more.
            recorder.reset();
            EXPECT_EQ(shortcuts->isSuspended(), held);
            if (held) shortcuts->resume();
            EXPECT_FALSE(shortcuts->isSuspended());
        }
    }
}

TEST_F(ShortcutRecorderTest, RecordsAgainAfterAnEnd) {
    ShortcutRecorder recorder(shortcuts.get(), kJoin);
    recorder.start();
    recorder.cancel();
    // A cancelled recording must leave the recorder able to suspend again, not only to show that
    // it is recording.
    recorder.start();
    EXPECT_TRUE(shortcuts->isSuspended());
    recorder.press(Qt::Key_J, kCtrl | kAlt);
    EXPECT_FALSE(shortcuts->isSuspended());
    EXPECT_EQ(stored(kJoin), QStringLiteral("Ctrl+Alt+J"));
}

TEST_F(ShortcutRecorderTest, ShortcutsGoneWhileRecording) {
    ShortcutRecorder recorder(shortcuts.get(), kToggle);
    QSignalSpy recording(&recorder, &ShortcutRecorder::recordingChanged);
    recorder.start();
    // The recorder outlives the shortcuts here. It has to notice their destruction by itself, end
    // the recording and announce it, which is the second recordingChanged after the one from
    // start.
    shortcuts.reset();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recording.count(), 2);
    EXPECT_EQ(recorder.shortcutsObject(), nullptr);
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(recorder.error(), QString());
    EXPECT_FALSE(recorder.press(Qt::Key_J, kCtrl));
    // Has no expectation of its own: with the shortcuts gone, the call only has to return without
    // touching them.
    recorder.clear();
}

TEST_F(ShortcutRecorderTest, OnlyAGlobalShortcutsObjectCountsAsShortcuts) {
    ShortcutRecorder recorder;
    QSignalSpy changed(&recorder, &ShortcutRecorder::shortcutsChanged);
    // The name is set before there are shortcuts to look it up in; it takes effect once they
    // arrive, as the last check shows.
    recorder.setName(kToggle);
    QObject other;
    // An object of another type counts as null. The recorder had none before, so nothing changes
    // and no signal is sent.
    recorder.setShortcutsObject(&other);
    EXPECT_EQ(recorder.shortcutsObject(), nullptr);
    EXPECT_EQ(changed.count(), 0);
    recorder.setShortcutsObject(shortcuts.get());
    EXPECT_EQ(recorder.shortcuts(), shortcuts.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(recorder.shortcutText(), QStringLiteral("Ctrl+Alt+K"));
}

}  // namespace
}  // namespace quillet
