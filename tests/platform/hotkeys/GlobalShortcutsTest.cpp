// Global shortcuts on an X server of the test's own (Xvfb), pressed with
// xdotool: a press fires once however long the key is held, lock keys do not
// matter, conflicts are reported, the layout can change under the shortcut,
// the shortcut follows the preferences, and the keys typed after a shortcut
// wait for its handler.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/X11Keyboard.h"
#include "platform/log/Log.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

const ShortcutName kToggle = ShortcutName::togglePanel();
const ShortcutName kJoin = ShortcutName::joinMeeting();

// A window of the test's own that has the keyboard focus and records the
// keys it gets: the window that keys are held for.
class KeyWindow {
public:
    struct Key {
        bool press;
        quint8 keycode;
        bool sent;  // handed over by a client rather than typed

        bool operator==(const Key&) const = default;
    };

    explicit KeyWindow(const QString& display)
        : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t events =
            XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        // The focus goes only to a window that is shown.
        for (bool mapped = false; !mapped;) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (!event) break;
            mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    ~KeyWindow() { xcb_disconnect(connection_); }

    quint32 id() const { return window_; }

    // The keys that came so far.
    const std::vector<Key>& keys() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const quint8 type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                keys_.push_back({type == XCB_KEY_PRESS, key->detail, (event->response_type & 0x80) != 0});
            }
            std::free(event);
        }
        return keys_;
    }
    // The keycodes of the presses that came so far.
    std::vector<quint8> pressed() {
        std::vector<quint8> codes;
        for (const Key& key : keys())
            if (key.press) codes.push_back(key.keycode);
        return codes;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    std::vector<Key> keys_;
};

class GlobalShortcutsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!display_.isRunning()) GTEST_SKIP() << display_.error().toStdString();
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool_.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        defaults_ = std::make_unique<Defaults>(test::configHome() + QStringLiteral("/quillet/preferences.json"));
    }

    // Starts xdotool against the private display.
    std::unique_ptr<QProcess> startXdotool(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        display_.apply(env);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(xdotool_, arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // Waits for a started xdotool to end, letting events in meanwhile.
    void finish(QProcess& process) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(process.exitCode(), 0) << process.arguments().join(u' ').toStdString();
        // What the server sent last is read too.
        QTest::qWait(50);
    }

    // Runs xdotool against the private display, letting events in meanwhile.
    void xdotool(const QStringList& arguments) { finish(*startXdotool(arguments)); }

    void tap(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }

    // Counts the handlers' calls of one name.
    struct Counts {
        int down = 0;
        int up = 0;
    };
    void count(GlobalShortcuts& shortcuts, const QString& name, Counts& counts) {
        shortcuts.setKeyDownHandler(name, [&counts] { ++counts.down; });
        shortcuts.setKeyUpHandler(name, [&counts] { ++counts.up; });
    }

    // The keycodes of the lower-case letters of `text`, in this layout.
    std::vector<quint8> keycodesOf(const char* text) {
        X11Keyboard probe(display_.display());
        std::vector<quint8> codes;
        for (const char* c = text; *c; ++c) codes.push_back(probe.keyboardMapping().positionsOf(quint32(*c)).front().keycode);
        return codes;
    }

    // The lower-case letters pressed in `window` so far, in order; other
    // keys (modifiers) are left out.
    std::string lettersPressed(KeyWindow& window) {
        const char* const letters = "abcdefghijklmnopqrstuvwxyz";
        const std::vector<quint8> codes = keycodesOf(letters);
        std::string typed;
        for (quint8 code : window.pressed()) {
            const auto it = std::find(codes.begin(), codes.end(), code);
            if (it != codes.end()) typed += letters[it - codes.begin()];
        }
        return typed;
    }

    test::PrivateDisplay display_;
    QString xdotool_;
    std::unique_ptr<Defaults> defaults_;
};

TEST_F(GlobalShortcutsTest, ATapFiresDownAndUpOnce) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    ASSERT_TRUE(shortcuts.isConnected());
    shortcuts.declare(kToggle);
    shortcuts.declare(kJoin);
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    EXPECT_EQ(shortcuts.error(kToggle.name), std::nullopt);
    // No default and nothing recorded: nothing to grab, and no error.
    EXPECT_EQ(shortcuts.shortcut(kJoin.name), std::nullopt);
    EXPECT_EQ(shortcuts.error(kJoin.name), std::nullopt);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);
    QSignalSpy released(&shortcuts, &GlobalShortcuts::released);

    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));
    EXPECT_EQ(toggle.down, 1);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toString(), kToggle.name);

    // Other modifiers, or the key alone, are not the shortcut.
    tap(QStringLiteral("ctrl+k"));
    tap(QStringLiteral("ctrl+alt+shift+k"));
    tap(QStringLiteral("k"));
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 2; }, 5000));
    EXPECT_EQ(toggle.down, 2);
}

TEST_F(GlobalShortcutsTest, AHeldKeyFiresOnceWhileTheServerRepeatsIt) {
    log::LogCapture logs;
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);

    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k"), QStringLiteral("sleep"), QStringLiteral("1.5"),
             QStringLiteral("keyup"), QStringLiteral("ctrl+alt+k")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));
    EXPECT_EQ(toggle.down, 1);
    QTest::qWait(100);
    EXPECT_EQ(toggle.up, 1);
    // The server did repeat the key (otherwise this test shows nothing).
    const QStringList repeats = logs.messages(QStringLiteral("GlobalShortcuts")).filter(QStringLiteral("repeated"));
    EXPECT_GE(repeats.size(), 3) << "the key was not repeated";
}

TEST_F(GlobalShortcutsTest, LockKeysDoNotMatter) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);
    const struct { const char* lock; } locks[] = {{"Num_Lock"}, {"Caps_Lock"}};
    int expected = 0;
    for (const auto& l : locks) {
        tap(QString::fromLatin1(l.lock));  // on
        tap(QStringLiteral("ctrl+alt+k"));
        ++expected;
        EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.up == expected; }, 5000)) << l.lock;
    }
    // Both on together, then both off again.
    tap(QStringLiteral("Num_Lock"));
    tap(QStringLiteral("ctrl+alt+k"));
    ++expected;
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.up == expected; }, 5000));
    tap(QStringLiteral("Caps_Lock"));
    tap(QStringLiteral("ctrl+alt+k"));
    ++expected;
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.up == expected; }, 5000));
    EXPECT_EQ(toggle.down, expected);
}

TEST_F(GlobalShortcutsTest, ConflictsAreReported) {
    // Another program holds Ctrl+Alt+J.
    X11Keyboard other(display_.display());
    ASSERT_TRUE(other.isConnected());
    const auto positions = other.keyboardMapping().positionsOf(0x6a);  // j
    ASSERT_FALSE(positions.empty());
    const quint16 bits = other.masks().bitsOf(Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(other.grab(positions.front().keycode, other.masks().grabMasks(bits)), X11Keyboard::GrabResult::Grabbed);

    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    shortcuts.declare(kJoin);
    QSignalSpy errors(&shortcuts, &GlobalShortcuts::errorChanged);
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Alt+J"))),
              ShortcutError::AlreadyTaken);
    EXPECT_EQ(shortcuts.error(kJoin.name), ShortcutError::AlreadyTaken);
    EXPECT_EQ(describe(ShortcutError::AlreadyTaken), QStringLiteral("already taken"));
    EXPECT_EQ(errors.count(), 1);
    // The choice is kept; the other shortcut is untouched.
    EXPECT_EQ(defaults_->stringValue(kJoin.name), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(shortcuts.error(kToggle.name), std::nullopt);
    Counts join;
    count(shortcuts, kJoin.name, join);
    tap(QStringLiteral("ctrl+alt+j"));
    EXPECT_EQ(join.up, 0);

    // Our own other shortcut.
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Alt+K"))),
              ShortcutError::UsedByOtherShortcut);
    // Once the other program lets go, a retry takes it.
    other.ungrab(positions.front().keycode, other.masks().grabMasks(bits));
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Alt+J"))), std::nullopt);
    tap(QStringLiteral("ctrl+alt+j"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return join.up == 1; }, 5000));

    // What cannot be a global shortcut is refused and not stored.
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+X, Ctrl+S"))),
              ShortcutError::Unsupported);
    EXPECT_EQ(defaults_->stringValue(kJoin.name), QStringLiteral("Ctrl+Alt+J"));
    // A key the layout does not have.
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Л"))), ShortcutError::NotOnKeyboard);
}

TEST_F(GlobalShortcutsTest, TheShortcutFollowsALayoutChange) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);

    // Move "k" to a keycode that had nothing, as a new layout would.
    xcb_connection_t* c = xcb_connect(display_.display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    X11Keyboard probe(display_.display());
    const KeyboardMapping& map = probe.keyboardMapping();
    const auto before = map.positionsOf(0x6b);
    ASSERT_EQ(before.size(), 1u);
    quint8 spare = 0;
    for (int code = 255; code > map.minKeycode && !spare; --code) {
        const auto symbols = map.keysymsOf(quint8(code));
        if (!symbols.empty() && std::all_of(symbols.begin(), symbols.end(), [](quint32 s) { return s == 0; })) {
            spare = quint8(code);
        }
    }
    ASSERT_NE(spare, 0);
    std::vector<xcb_keysym_t> row(map.keysymsPerKeycode, 0);
    xcb_change_keyboard_mapping(c, 1, before.front().keycode, map.keysymsPerKeycode, row.data());
    row[0] = 0x6b;
    row[1] = 0x4b;
    xcb_change_keyboard_mapping(c, 1, spare, map.keysymsPerKeycode, row.data());
    xcb_flush(c);
    QSignalSpy mapped(&probe, &X11Keyboard::keymapChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapped.count() >= 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(probe.keyboardMapping().positionsOf(0x6b), (std::vector<KeyPosition>{{spare, false}}));

    tap(QStringLiteral("ctrl+alt+k"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000)) << "not grabbed again on the new keycode";
    EXPECT_EQ(shortcuts.error(kToggle.name), std::nullopt);
    xcb_disconnect(c);
}

TEST_F(GlobalShortcutsTest, SuspendedAndDisabledShortcutsLetTheKeysThrough) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    shortcuts.declare(kJoin);
    ASSERT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Alt+J"))), std::nullopt);
    Counts toggle;
    Counts join;
    count(shortcuts, kToggle.name, toggle);
    count(shortcuts, kJoin.name, join);

    // While released, another program can grab the keys: they are free.
    X11Keyboard other(display_.display());
    const quint8 j = other.keyboardMapping().positionsOf(0x6a).front().keycode;
    const std::vector<quint16> masks =
        other.masks().grabMasks(other.masks().bitsOf(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(other.grab(j, masks), X11Keyboard::GrabResult::AlreadyTaken);

    shortcuts.disable({kJoin.name});
    EXPECT_FALSE(shortcuts.isEnabled(kJoin.name));
    EXPECT_EQ(other.grab(j, masks), X11Keyboard::GrabResult::Grabbed);
    other.ungrab(j, masks);
    tap(QStringLiteral("ctrl+alt+j"));
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));
    EXPECT_EQ(join.up, 0);
    shortcuts.enable({kJoin.name});
    tap(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return join.up == 1; }, 5000));

    // A recorder records: everything is released, nested calls count.
    shortcuts.suspend();
    shortcuts.suspend();
    EXPECT_TRUE(shortcuts.isSuspended());
    tap(QStringLiteral("ctrl+alt+k"));
    shortcuts.resume();
    tap(QStringLiteral("ctrl+alt+k"));
    EXPECT_EQ(toggle.up, 1);
    shortcuts.resume();
    shortcuts.resume();  // one too many changes nothing
    EXPECT_FALSE(shortcuts.isSuspended());
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 2; }, 5000));
    EXPECT_EQ(toggle.down, 2);
}

TEST_F(GlobalShortcutsTest, ShortcutsFollowThePreferences) {
    // Removed by the user before this launch.
    defaults_->setValue(kToggle.name, QString());
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), std::nullopt);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);
    tap(QStringLiteral("ctrl+alt+k"));
    EXPECT_EQ(toggle.up, 0);

    // Another part of the program (the settings) stores a new one.
    QSignalSpy changed(&shortcuts, &GlobalShortcuts::shortcutChanged);
    defaults_->setValue(kToggle.name, QStringLiteral("Ctrl+Shift+L"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    tap(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));

    // Back to the default.
    shortcuts.resetToDefault(kToggle.name);
    EXPECT_FALSE(defaults_->hasStoredValue(kToggle.name));
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), kToggle.defaultShortcut);
    tap(QStringLiteral("ctrl+shift+l"));
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 2; }, 5000));

    // Removing it through the component stores an empty text.
    EXPECT_EQ(shortcuts.setShortcut(kToggle.name, std::nullopt), std::nullopt);
    EXPECT_EQ(defaults_->stringValue(kToggle.name), QString());
    tap(QStringLiteral("ctrl+alt+k"));
    EXPECT_EQ(toggle.up, 2);
}

// A bare letter grabbed on the root window would be taken from every
// program while ours runs: it is never grabbed, neither when set nor when
// found among the preferences.
TEST_F(GlobalShortcutsTest, KeysThatTypeAreNeverGrabbedAlone) {
    log::LogCapture logs;
    defaults_->setValue(kToggle.name, QStringLiteral("K"));
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    shortcuts.declare(kJoin);
    // The stored letter reads as no choice: the default works.
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), kToggle.defaultShortcut);
    EXPECT_TRUE(logs.messages(QStringLiteral("GlobalShortcuts"))
                    .contains(QStringLiteral("Stored shortcut K of togglePanel cannot be a global shortcut; "
                                             "its default applies")));
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("J"))), ShortcutError::TakesTyping);
    EXPECT_TRUE(logs.messages(QStringLiteral("GlobalShortcuts"))
                    .contains(QStringLiteral("Refusing J as global shortcut joinMeeting: takes a key from typing")));
    EXPECT_FALSE(defaults_->hasStoredValue(kJoin.name));
    EXPECT_EQ(shortcuts.shortcut(kJoin.name), std::nullopt);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);

    // The letters reach the window that has the focus.
    KeyWindow window(display_.display());
    tap(QStringLiteral("k"));
    tap(QStringLiteral("j"));
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));
    EXPECT_EQ(lettersPressed(window), "kj");
}

TEST_F(GlobalShortcutsTest, ModifiersHeldAreReadFromTheServer) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    EXPECT_EQ(shortcuts.queryModifiers(), Qt::NoModifier);
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")});
    EXPECT_EQ(shortcuts.queryModifiers(), Qt::ControlModifier | Qt::AltModifier);
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
    EXPECT_EQ(shortcuts.queryModifiers(), Qt::NoModifier);
}

TEST_F(GlobalShortcutsTest, HeldKeysAreHandedToTheWindowInTheOrderTyped) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    KeyWindow window(display_.display());
    ASSERT_TRUE(shortcuts.holdKeys(std::chrono::seconds(10)));
    EXPECT_TRUE(shortcuts.isHoldingKeys());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("quick")});
    // The window with the focus got none of them.
    EXPECT_TRUE(window.keys().empty());
    ASSERT_EQ(shortcuts.heldKeyCount(), 10);

    EXPECT_EQ(shortcuts.replayHeldKeys(window.id()), 10);
    EXPECT_FALSE(shortcuts.isHoldingKeys());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keys().size() == 10; }, 5000));
    EXPECT_EQ(window.pressed(), keycodesOf("quick"));
    for (const KeyWindow::Key& key : window.keys()) EXPECT_TRUE(key.sent);
    // The keyboard is the window's again.
    xdotool({QStringLiteral("type"), QStringLiteral("ab")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keys().size() == 14; }, 5000));
    EXPECT_EQ(window.pressed(), keycodesOf("quickab"));
    EXPECT_FALSE(window.keys().back().sent);
}

TEST_F(GlobalShortcutsTest, KeysTypedWhileTheHeldOnesAreHandedOverFollowThem) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    KeyWindow window(display_.display());
    ASSERT_TRUE(shortcuts.holdKeys(std::chrono::seconds(10)));
    const char* const text = "abcdefghijklmnopqrstuvwxyz";
    const std::unique_ptr<QProcess> typing =
        startXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), QString::fromLatin1(text)});
    // Hand over in the middle of the typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts.heldKeyCount() >= 6; }, 10000));
    const int handed = shortcuts.replayHeldKeys(window.id());
    finish(*typing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pressed().size() == 26; }, 5000));
    EXPECT_EQ(window.pressed(), keycodesOf(text));
    int sent = 0;
    for (const KeyWindow::Key& key : window.keys()) sent += key.sent;
    EXPECT_EQ(sent, handed);
    EXPECT_LT(handed, 52) << "the typing ended before the keys were handed over";
}

TEST_F(GlobalShortcutsTest, TheKeyboardComesBackAtTheLimitWhileTheThreadIsBusy) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    KeyWindow window(display_.display());
    ASSERT_TRUE(shortcuts.holdKeys(std::chrono::milliseconds(400)));
    xdotool({QStringLiteral("type"), QStringLiteral("abc")});
    // This thread reads nothing for a while: the limit still ends the grab.
    QThread::msleep(800);
    X11Keyboard other(display_.display());
    EXPECT_EQ(other.grabKeyboard(), X11Keyboard::KeyboardGrab::Taken);
    other.ungrabKeyboard();
    other.queryModifiers();  // a round trip: the server has let go
    // Typed after the limit: the window gets it directly. Typed before:
    // still held, handed over later.
    xdotool({QStringLiteral("type"), QStringLiteral("d")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pressed().size() == 1; }, 5000));
    EXPECT_TRUE(shortcuts.isHoldingKeys());
    EXPECT_EQ(shortcuts.replayHeldKeys(window.id()), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pressed().size() == 4; }, 5000));
    EXPECT_EQ(window.pressed(), keycodesOf("dabc"));
}

TEST_F(GlobalShortcutsTest, ShortcutsWorkWhileKeysAreHeld) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);
    KeyWindow window(display_.display());
    ASSERT_TRUE(shortcuts.holdKeys(std::chrono::seconds(10)));
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 1; }, 5000));
    EXPECT_EQ(toggle.down, 1);
    // Its modifiers are held, its key is not.
    shortcuts.replayHeldKeys(window.id());
    QTest::qWait(100);
    const quint8 k = keycodesOf("k").front();
    for (const KeyWindow::Key& key : window.keys()) EXPECT_NE(key.keycode, k);
}

TEST_F(GlobalShortcutsTest, KeysTypedAfterAShortcutWaitForItsHandlerWhileTheThreadIsBusy) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    shortcuts.setKeyDownHandler(kToggle.name, [&] { shortcuts.holdKeys(std::chrono::seconds(10)); });
    KeyWindow window(display_.display());
    // This thread reads nothing while the shortcut is pressed and the line
    // typed after it.
    const std::unique_ptr<QProcess> typing = startXdotool(
        {QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("type"), QStringLiteral("ab")});
    ASSERT_TRUE(typing->waitForFinished(20000));
    ASSERT_EQ(typing->exitCode(), 0);
    QThread::msleep(200);
    // The shortcut's modifiers went down before it, to the window.
    EXPECT_EQ(lettersPressed(window), "") << "typed keys went past the shortcut's handler";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts.heldKeyCount() == 4; }, 5000))
        << shortcuts.heldKeyCount() << " " << shortcuts.isHoldingKeys() << " " << lettersPressed(window);
    EXPECT_EQ(lettersPressed(window), "");
    EXPECT_EQ(shortcuts.replayHeldKeys(window.id()), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lettersPressed(window) == "ab"; }, 5000)) << lettersPressed(window);
}

TEST_F(GlobalShortcutsTest, AShortcutStopsTheKeyboardOnlyUntilItIsReadOrTheLimit) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    shortcuts.declare(kToggle);
    Counts toggle;
    count(shortcuts, kToggle.name, toggle);
    KeyWindow window(display_.display());
    // Read at once: the keys typed after it go to the window with the focus.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("type"), QStringLiteral("a")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lettersPressed(window) == "a"; }, 5000)) << lettersPressed(window);
    EXPECT_EQ(toggle.up, 1);
    // Not read for longer than the limit: the desktop gets its keyboard back
    // all the same.
    const std::unique_ptr<QProcess> typing = startXdotool(
        {QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("type"), QStringLiteral("bc")});
    ASSERT_TRUE(typing->waitForFinished(20000));
    bool arrived = false;
    for (int waited = 0; waited < 10000 && !arrived; waited += 50) {
        QThread::msleep(50);
        arrived = lettersPressed(window) == "abc";
    }
    EXPECT_TRUE(arrived) << lettersPressed(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.up == 2; }, 5000));
    EXPECT_EQ(toggle.down, 2);
}

TEST_F(GlobalShortcutsTest, DroppedKeysAreForgottenAndTheKeyboardIsFree) {
    GlobalShortcuts shortcuts(defaults_.get(), display_.display());
    KeyWindow window(display_.display());
    X11Keyboard other(display_.display());
    // Another program holds the keyboard: it cannot be held.
    ASSERT_EQ(other.grabKeyboard(), X11Keyboard::KeyboardGrab::Taken);
    EXPECT_FALSE(shortcuts.holdKeys(std::chrono::seconds(10)));
    EXPECT_FALSE(shortcuts.isHoldingKeys());
    other.ungrabKeyboard();
    other.queryModifiers();  // a round trip: the server has let go

    ASSERT_TRUE(shortcuts.holdKeys(std::chrono::seconds(10)));
    xdotool({QStringLiteral("type"), QStringLiteral("ab")});
    EXPECT_EQ(other.grabKeyboard(), X11Keyboard::KeyboardGrab::Busy);
    // xdotool has sent its keys once it exits, but the server may hand them
    // to the held keyboard a little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts.heldKeyCount() == 4; }, 5000));
    EXPECT_EQ(shortcuts.dropHeldKeys(), 4);
    EXPECT_FALSE(shortcuts.isHoldingKeys());
    EXPECT_EQ(shortcuts.replayHeldKeys(window.id()), 0);
    // The release goes out on the shortcuts' own connection: the server may
    // see it a moment after this one asks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.grabKeyboard() == X11Keyboard::KeyboardGrab::Taken; }, 5000));
    other.ungrabKeyboard();
    other.queryModifiers();  // a round trip: the server has let go
    QTest::qWait(100);
    EXPECT_TRUE(window.keys().empty());
}

TEST(GlobalShortcutsWithoutDisplayTest, EveryShortcutSaysThereIsNoDisplay) {
    log::LogCapture logs;
    // The test environment has no DISPLAY.
    GlobalShortcuts shortcuts(nullptr);
    EXPECT_FALSE(shortcuts.isConnected());
    shortcuts.declare(ShortcutName::togglePanel());
    shortcuts.declare(ShortcutName::joinMeeting());
    EXPECT_EQ(shortcuts.shortcut(kToggle.name), kToggle.defaultShortcut);
    EXPECT_EQ(shortcuts.error(kToggle.name), ShortcutError::NoDisplay);
    EXPECT_EQ(shortcuts.error(kJoin.name), std::nullopt);
    EXPECT_EQ(shortcuts.queryModifiers(), Qt::NoModifier);
    // Without preferences nothing is stored, but the choice holds.
    EXPECT_EQ(shortcuts.setShortcut(kJoin.name, QKeySequence(QStringLiteral("Ctrl+Alt+J"))), ShortcutError::NoDisplay);
    EXPECT_EQ(shortcuts.shortcut(kJoin.name), QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    EXPECT_EQ(shortcuts.setShortcut(QStringLiteral("noSuchName"), std::nullopt), ShortcutError::Unsupported);
    // What can never be a global shortcut is refused before anything else.
    const struct {
        const char* shortcut;
        std::optional<ShortcutError> refusal;
    } cases[] = {
        {"K", ShortcutError::TakesTyping},
        {"Shift+K", ShortcutError::TakesTyping},
        {"Space", ShortcutError::TakesTyping},
        {"Down", ShortcutError::TakesTyping},
        {"Ctrl+X, Ctrl+S", ShortcutError::Unsupported},
        {"Ctrl", ShortcutError::Unsupported},
        {"F12", std::nullopt},
        {"Meta+K", std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeySequence shortcut(QString::fromUtf8(c.shortcut));
        EXPECT_EQ(GlobalShortcuts::refusal(shortcut), c.refusal) << c.shortcut;
        EXPECT_EQ(shortcuts.setShortcut(kJoin.name, shortcut), c.refusal.value_or(ShortcutError::NoDisplay))
            << c.shortcut;
    }
    EXPECT_EQ(shortcuts.shortcut(kJoin.name), QKeySequence(QStringLiteral("Meta+K")));
    // No keyboard to hold either.
    EXPECT_FALSE(shortcuts.holdKeys(std::chrono::seconds(1)));
    EXPECT_EQ(shortcuts.dropHeldKeys(), 0);
}

}  // namespace
