// The recorder field on the offscreen platform: what it shows and tells
// assistive technology, the keys typed into it, and that every way its
// recording ends (keys, the focus, the window, the content going away)
// resumes the global shortcuts. Then on an X server of the test's own: a
// key combination another program holds shows the conflict, and after each
// end the hot key works again.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QProcess>
#include <QStandardPaths>

#include "kit/QuickViewFixture.h"
#include "kit/settings/ShortcutRecorder.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/X11Keyboard.h"
#include "support/PrivateDisplay.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)

namespace quillet {
namespace {

const QString kToggle = ShortcutName::togglePanel().name;
const QString kJoin = ShortcutName::joinMeeting().name;

// A field over the window's `shortcuts` for the window's `name`, a button
// after it to take the focus, and a window shortcut on Ctrl+W. With
// `fieldShown` false the field goes away (its recorder with it, or the
// window's `outerRecorder` when `useOuter` is set).
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Quillet.Kit.Settings
Window {
    id: root
    width: 340; height: 110
    color: dark ? "#1e1e1e" : "#f2f2f2"
    property bool dark: false
    property QtObject shortcuts
    property string name: "togglePanel"
    property bool fieldShown: true
    property bool useOuter: false
    property bool windowShortcutFired: false
    palette.window: dark ? "#1e1e1e" : "#f2f2f2"
    palette.windowText: dark ? "#f2f2f2" : "#1e1e1e"
    palette.button: dark ? "#3c3c3e" : "#ffffff"
    palette.buttonText: dark ? "#f2f2f2" : "#1e1e1e"
    palette.placeholderText: dark ? "#98989d" : "#8a8a8e"

    ShortcutRecorder { id: outer; objectName: "outerRecorder"; shortcuts: root.shortcuts; name: root.name }
    Shortcut { sequence: "Ctrl+W"; onActivated: root.windowShortcutFired = true }

    Column {
        x: 16; y: 16
        spacing: 10
        Loader {
            active: root.fieldShown
            sourceComponent: root.useOuter ? outerField : ownField
        }
        Button { objectName: "otherButton"; text: "Other" }
    }
    Component {
        id: ownField
        ShortcutRecorderField {
            objectName: "recorderField"
            accessibleLabel: "Show and hide Quillet"
            dark: root.dark
            recorder: ShortcutRecorder { shortcuts: root.shortcuts; name: root.name }
        }
    }
    Component {
        id: outerField
        ShortcutRecorderField {
            objectName: "recorderField"
            accessibleLabel: "Show and hide Quillet"
            dark: root.dark
            recorder: outer
        }
    }
}
)";

// Every way the view ends a recording.
enum class End {
    KeyTaken,
    Escape,
    Tab,
    ClickElsewhere,
    WindowClosed,
    WindowDestroyed,
    ContentDropped,
};

const struct {
    const char* what;
    End end;
    bool outerRecorder;  // the recorder outlives the field
} kEnds[] = {
    {"a key taken", End::KeyTaken, false},
    {"Escape", End::Escape, false},
    {"Tab to the next control", End::Tab, false},
    {"a click on another control", End::ClickElsewhere, false},
    {"the window closed", End::WindowClosed, false},
    {"the window destroyed", End::WindowDestroyed, false},
    {"the content dropped with its recorder", End::ContentDropped, false},
    {"the content dropped, the recorder kept", End::ContentDropped, true},
};

class ShortcutRecorderFieldTest : public test::QuickViewTest {
protected:
    // `display` empty: no X display (the test environment has none).
    void makeShortcuts(const QString& display = {}) {
        defaults = std::make_unique<Defaults>(test::configHome() + QStringLiteral("/quillet/preferences.json"));
        shortcuts = std::make_unique<GlobalShortcuts>(defaults.get(), display);
        shortcuts->declare(ShortcutName::togglePanel());
        shortcuts->declare(ShortcutName::joinMeeting());
    }

    QQuickWindow* showField(const QString& name = kToggle, QVariantMap properties = {}) {
        properties.insert(QStringLiteral("shortcuts"), QVariant::fromValue<QObject*>(shortcuts.get()));
        properties.insert(QStringLiteral("name"), name);
        return show(kWindow, properties);
    }

    QQuickItem* field() const { return find("shortcutField"); }
    ShortcutRecorder* recorder() const {
        QQuickItem* view = find("recorderField");
        return view ? qobject_cast<ShortcutRecorder*>(view->property("recorder").value<QObject*>()) : nullptr;
    }
    QString errorLine() const {
        QQuickItem* line = find("shortcutError");
        return line && line->isVisible() ? line->property("text").toString() : QString();
    }

    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        settle();
    }
    // A key press and release, as Qt delivers typed keys: the window's
    // shortcuts see the press first.
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Press, window.get(), Qt::Key(key), QString(), modifiers);
        QTest::sendKeyEvent(QTest::Release, window.get(), Qt::Key(key), QString(), modifiers);
        settle();
    }

    void endRecording(End end) {
        switch (end) {
            case End::KeyTaken:
                type(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
                break;
            case End::Escape:
                type(Qt::Key_Escape);
                break;
            case End::Tab:
                type(Qt::Key_Tab);
                break;
            case End::ClickElsewhere:
                click(find("otherButton"));
                break;
            case End::WindowClosed:
                window->close();
                settle();
                break;
            case End::WindowDestroyed:
                window.reset();
                break;
            case End::ContentDropped:
                window->setProperty("fieldShown", false);
                settle();
                break;
        }
    }

    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<GlobalShortcuts> shortcuts;
};

TEST_F(ShortcutRecorderFieldTest, ShowsTheShortcutAndTellsAssistiveTechnology) {
    makeShortcuts();
    ASSERT_TRUE(showField());
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(errorLine(), QStringLiteral("Global shortcuts need an X11 session."));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(field());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Show and hide Quillet"));
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Ctrl+Alt+K"));
    QAccessibleInterface* remove = QAccessible::queryAccessibleInterface(find("shortcutClearButton"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->role(), QAccessible::Button);
    EXPECT_EQ(remove->text(QAccessible::Name), QStringLiteral("Remove Shortcut"));
    QAccessibleInterface* error = QAccessible::queryAccessibleInterface(find("shortcutError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->role(), QAccessible::StaticText);
    EXPECT_EQ(error->text(QAccessible::Name), QStringLiteral("Global shortcuts need an X11 session."));
    screenshot(QStringLiteral("shortcut-recorder-light"));

    // Press starts a recording, as a click does.
    ASSERT_TRUE(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_TRUE(recorder()->isRecording());
    EXPECT_TRUE(field()->hasActiveFocus());
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Press Shortcut"));
    // Nothing to remove while recording.
    EXPECT_EQ(find("shortcutClearButton")->opacity(), 0);
    EXPECT_TRUE(remove->state().invisible || !find("shortcutClearButton")->isEnabled());
    type(Qt::Key_Escape);
    EXPECT_FALSE(recorder()->isRecording());
}

TEST_F(ShortcutRecorderFieldTest, RecordsTheKeysTypedIntoIt) {
    makeShortcuts();
    ASSERT_TRUE(showField(kJoin));
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(errorLine(), QString());
    EXPECT_EQ(find("shortcutClearButton")->opacity(), 0);
    screenshot(QStringLiteral("shortcut-recorder-empty"));

    click(field());
    EXPECT_TRUE(recorder()->isRecording());
    EXPECT_TRUE(shortcuts->isSuspended());
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Press Shortcut"));
    EXPECT_EQ(find("shortcutFieldBackground")->property("border").value<QObject*>()->property("width").toInt(), 2);
    // A click while recording goes on recording.
    click(field());
    EXPECT_TRUE(recorder()->isRecording());

    type(Qt::Key_J);
    EXPECT_EQ(errorLine(), QStringLiteral("Use Ctrl, Alt or Super with this key."));
    EXPECT_TRUE(recorder()->isRecording());
    screenshot(QStringLiteral("shortcut-recorder-refused"));

    // The window's own shortcut does not fire while recording: the key is
    // the recorder's.
    type(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->property("windowShortcutFired").toBool());
    EXPECT_FALSE(recorder()->isRecording());
    EXPECT_FALSE(shortcuts->isSuspended());
    EXPECT_EQ(defaults->value(kJoin), QStringLiteral("Ctrl+W"));
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Ctrl+W"));
    EXPECT_EQ(errorLine(), QStringLiteral("Global shortcuts need an X11 session."));
    EXPECT_EQ(find("shortcutClearButton")->opacity(), 1);
    // Not recording, it is the window's again.
    type(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window->property("windowShortcutFired").toBool());

    // Backspace while recording removes it; so does the remove button.
    click(field());
    type(Qt::Key_Backspace);
    EXPECT_EQ(defaults->value(kJoin), QString());
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(errorLine(), QString());
    click(field());
    type(Qt::Key_J, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Super+Shift+J"));
    // The field leaves the focus to the remove button without a word.
    click(find("shortcutClearButton"));
    EXPECT_EQ(defaults->value(kJoin), QString());
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Record Shortcut"));
    EXPECT_FALSE(shortcuts->isSuspended());
}

TEST_F(ShortcutRecorderFieldTest, LooksTheSameInTheDark) {
    makeShortcuts();
    ASSERT_TRUE(showField(kToggle, {{QStringLiteral("dark"), true}}));
    screenshot(QStringLiteral("shortcut-recorder-dark"));
    click(field());
    type(Qt::Key_Space);
    screenshot(QStringLiteral("shortcut-recorder-dark-refused"));
    EXPECT_EQ(errorLine(), QStringLiteral("Use Ctrl, Alt or Super with this key."));
}

// Another suspension is held throughout: ending twice would release it too.
TEST_F(ShortcutRecorderFieldTest, EveryEndOfTheViewResumesTheShortcutsOnce) {
    makeShortcuts();
    for (const auto& e : kEnds) {
        SCOPED_TRACE(e.what);
        shortcuts->suspend();
        ASSERT_TRUE(showField(kToggle, {{QStringLiteral("useOuter"), e.outerRecorder}}));
        click(field());
        ASSERT_TRUE(recorder()->isRecording());
        endRecording(e.end);
        if (window) {
            ShortcutRecorder* outer = find<ShortcutRecorder>("outerRecorder");
            ASSERT_TRUE(outer);
            EXPECT_FALSE(outer->isRecording());
            if (find("recorderField")) {
                EXPECT_FALSE(recorder()->isRecording());
            }
        }
        EXPECT_TRUE(shortcuts->isSuspended());
        shortcuts->resume();
        EXPECT_FALSE(shortcuts->isSuspended());
        window.reset();
        EXPECT_FALSE(shortcuts->isSuspended());
        EXPECT_EQ(shortcuts->shortcut(kToggle), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    }
}

// On an X server of the test's own, with xdotool to press keys as a person
// would.
class ShortcutRecorderOnDisplayTest : public ShortcutRecorderFieldTest {
protected:
    void SetUp() override {
        ShortcutRecorderFieldTest::SetUp();
        if (!display_.isRunning()) GTEST_SKIP() << display_.error().toStdString();
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool_.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        // xdotool's first key changes the keyboard mapping, and the
        // shortcuts are grabbed again after it: done before they exist.
        tap(QStringLiteral("shift"));
        makeShortcuts(display_.display());
        ASSERT_TRUE(shortcuts->isConnected());
        shortcuts->setKeyUpHandler(kToggle, [this] { ++toggled; });
    }

    // Presses `keys` on the display, letting events in meanwhile.
    void tap(const QString& keys) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        display_.apply(env);
        process.setProcessEnvironment(env);
        process.start(xdotool_, {QStringLiteral("key"), keys});
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(process.exitCode(), 0);
        QTest::qWait(50);
    }

    // Whether another program could grab `chord` on the display now.
    bool isFree(quint32 keysym, Qt::KeyboardModifiers modifiers) {
        X11Keyboard other(display_.display());
        const quint8 keycode = other.keyboardMapping().positionsOf(keysym).front().keycode;
        const std::vector<quint16> masks = other.masks().grabMasks(other.masks().bitsOf(modifiers));
        const bool free = other.grab(keycode, masks) == X11Keyboard::GrabResult::Grabbed;
        if (free) other.ungrab(keycode, masks);
        return free;
    }

    test::PrivateDisplay display_;
    QString xdotool_;
    int toggled = 0;
};

TEST_F(ShortcutRecorderOnDisplayTest, AShortcutAnotherProgramHoldsShowsTheConflict) {
    // A helper client holds Ctrl+Alt+J.
    X11Keyboard helper(display_.display());
    ASSERT_TRUE(helper.isConnected());
    const quint8 j = helper.keyboardMapping().positionsOf(0x6a).front().keycode;
    const std::vector<quint16> masks =
        helper.masks().grabMasks(helper.masks().bitsOf(Qt::ControlModifier | Qt::AltModifier));
    ASSERT_EQ(helper.grab(j, masks), X11Keyboard::GrabResult::Grabbed);

    ASSERT_TRUE(showField(kJoin));
    EXPECT_EQ(errorLine(), QString());
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* shown;
        const char* error;
    } cases[] = {
        {"another program's", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+J",
         "Another program uses this shortcut."},
        {"the other name's", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+K",
         "Quillet uses this shortcut already."},
        {"a key the layout lacks", 0x41b, Qt::ControlModifier, "Ctrl+Л", "No key on this keyboard types this."},
        {"a free one", Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+J", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click(field());
        ASSERT_TRUE(recorder()->isRecording());
        type(c.key, c.modifiers);
        EXPECT_FALSE(recorder()->isRecording());
        EXPECT_EQ(field()->property("text").toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(errorLine(), QString::fromUtf8(c.error));
        screenshot(QStringLiteral("shortcut-recorder-on-display-%1").arg(&c - cases));
    }
    // The toggle shortcut kept its keys throughout.
    tap(QStringLiteral("ctrl+alt+k"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggled == 1; }, 5000));
    helper.ungrab(j, masks);
}

// Of two names given the same keys, the one declared first (togglePanel)
// keeps them; the other's recorder says why its shortcut does not work.
TEST_F(ShortcutRecorderOnDisplayTest, TheOtherNameLosesASharedShortcut) {
    ShortcutRecorder toggle(shortcuts.get(), kToggle);
    ShortcutRecorder join(shortcuts.get(), kJoin);
    join.start();
    join.press(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(join.error(), QString());

    toggle.start();
    toggle.press(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toggle.error(), QString());
    EXPECT_EQ(join.error(), QStringLiteral("Quillet uses this shortcut already."));
    tap(QStringLiteral("ctrl+alt+j"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggled == 1; }, 5000));

    // Given other keys, the join shortcut works again.
    toggle.start();
    toggle.press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(join.error(), QString());
}

TEST_F(ShortcutRecorderOnDisplayTest, TheHotKeysWorkAgainAfterEveryEnd) {
    tap(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggled == 1; }, 5000));
    for (const auto& e : kEnds) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(showField(kToggle, {{QStringLiteral("useOuter"), e.outerRecorder}}));
        click(field());
        ASSERT_TRUE(recorder()->isRecording());
        // Recording: the keys are free for the window that has the focus.
        EXPECT_TRUE(isFree(0x6b, Qt::ControlModifier | Qt::AltModifier));
        const int before = toggled;
        tap(QStringLiteral("ctrl+alt+k"));
        EXPECT_EQ(toggled, before);

        endRecording(e.end);
        EXPECT_FALSE(isFree(0x6b, Qt::ControlModifier | Qt::AltModifier));
        tap(QStringLiteral("ctrl+alt+k"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return toggled == before + 1; }, 5000));
        window.reset();
    }
}

}  // namespace
}  // namespace quillet
