// The quick-entry view on the offscreen platform, over a real store: typing
// and Return add an event, input-method compositions keep their keys, focus
// requests select the text; screenshots under /tmp/quickentry-shots/.

#include <QAccessible>
#include <QAnimationDriver>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

#include "kit/MotionSingleton.h"
#include "kit/Announcer.h"
#include "quickentry/FakeQuickEntryHost.h"
#include "quickentry/QuickEntryModelTestFixture.h"
#include "support/TestEnvironment.h"

// Drives the quick-entry view in an offscreen window with synthetic keys, clicks and input-method
// events. The fixture wraps the model in a fake host, and show() loads a window bound to that host
// and to a recording command object. A test then acts, lets wait() run the animations, and finds
// items by object name to check what is visible, which calls were recorded and what reached the
// store. Animations run in real time while model answers and the announcement's hold follow the
// fake clock, so tests move the two separately. The plugin imports link in the QML modules the
// window needs.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)

namespace quillet::test {
namespace {

// The command set as the view calls it.
class ViewCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString pendingUpdateVersion MEMBER version NOTIFY pendingUpdateVersionChanged)
public:
    // Writing this member from C++ emits no change signal, so a test sets it before show() for the
    // bindings to read it.
    QString version;
    QStringList calls;
    Q_INVOKABLE void openSettings() { calls << "openSettings"; }
    Q_INVOKABLE void openCalendarApp() { calls << "openCalendarApp"; }
    Q_INVOKABLE void quit() { calls << "quit"; }
    Q_INVOKABLE void installUpdate() { calls << "installUpdate"; }
signals:
    void pendingUpdateVersionChanged();
};

// The view is 336 wide, which leaves 12 on either side of the 360 window. The shortcut competes
// with the text field for Escape once questionShown is set, and counts its activations in
// cancelled.
const QByteArray kWindow = R"(
    import QtQuick
    import Quillet.QuickEntry
    Window {
        id: window
        property QtObject host
        property QtObject commands
        property bool dark: false
        property int cancelled: 0
        property bool questionShown: false
        // A window shortcut on Escape, as the panel's delete question has
        // while it shows.
        Shortcut {
            sequence: StandardKey.Cancel
            enabled: window.questionShown
            onActivated: window.cancelled++
        }
        width: 360; height: 300
        color: dark ? "#1c1c1e" : "#f2f2f7"
        palette.window: color
        palette.windowText: dark ? "white" : "black"
        QuickEntryView {
            objectName: "view"
            x: 12; y: 12
            width: 336
            host: window.host
            commands: window.commands
        }
    }
)";

class QuickEntryViewTest : public QuickEntryModelTest {
protected:
    // Both settings must be in place before the first window exists. The basic loop renders on the
    // GUI thread and the software backend needs no GPU, so windows can be grabbed on the offscreen
    // platform.
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // The base goes first because it creates the model the host is given. The motion setting lives
    // in a singleton that outlasts a test, so it is put into a known state here.
    void SetUp() override {
        QuickEntryModelTest::SetUp();
        MotionSingleton::instance()->setReducedMotion(false);
        engine.addImportPath(QStringLiteral("qrc:/"));
        host = std::make_unique<FakeQuickEntryHost>(model.get());
    }
    // Takes things down from the outside in: the window is bound to the host, and the host was
    // given the model that the base destroys last.
    void TearDown() override {
        window.reset();
        host.reset();
        MotionSingleton::instance()->setReducedMotion(false);
        QuickEntryModelTest::TearDown();
    }

    // Shows a new window over the current host and commands and waits until it can take keys. A
    // second call replaces the first window while the model keeps its text. Returns null if the
    // QML did not load, which is why callers assert on the result.
    QQuickWindow* show(bool dark = false) {
        QQmlComponent component(&engine);
        // No file is written at this path; it serves as the base URL and the name used in error
        // messages.
        component.setData(kWindow, QUrl::fromLocalFile(privateRoot() + QStringLiteral("/QuickEntryViewTest.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{"host", QVariant::fromValue<QObject*>(host.get())},
             {"commands", QVariant::fromValue<QObject*>(&commands)},
             {"dark", dark}})));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded above and null is handed back.
        if (!window) return nullptr;
        window->show();
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        wait(50);
        return window.get();
    }

    // Lets the event loop, the fake clock and the animations run for `ms`.
    void wait(int ms) {
        // Real time passes here for the animations, then settle() delivers what is queued or due.
        // The grab at the end forces a layout and render pass, so geometry read afterwards is
        // current. To move the fake clock on, use advance().
        QTest::qWait(ms);
        settle();
        window->grabWindow();
    }

    // Searches the visual tree from the window's root item, which also holds the overlay, so rows
    // of an open menu are found too.
    template <typename T = QQuickItem>
    T* find(const char* name) const {
        return findItem<T>(window->contentItem(), QString::fromLatin1(name));
    }
    // Depth first, and the first match wins. An item with the right name but another type does not
    // end the search; its children are still visited.
    template <typename T>
    static T* findItem(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) {
            if (T* found = qobject_cast<T*>(item)) return found;
        }
        for (QQuickItem* child : item->childItems()) {
            if (T* found = findItem<T>(child, name)) return found;
        }
        return nullptr;
    }
    // Types `text` key by key into the focused item.
    void type(const QString& text) {
        // Works for Latin-1 characters alone, since anything else converts to a null character.
        // Other text goes through commitComposition().
        for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
    }
    QQuickItem* textField() const { return find("entryField"); }
    // Clicks the middle of `item`.
    void clickCentre(QQuickItem* item) {
        // The mouse event wants window coordinates, so the item's own centre is mapped to the
        // scene first.
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Visibility takes the ancestors into account, but the opacity is the item's own. A fading
    // item counts as shown until it reaches 0, so tests wait out the animation before expecting it
    // gone.
    bool shows(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }

    void screenshot(const QString& name) {
        const QString dir = QStringLiteral("/tmp/quickentry-shots");
        QDir().mkpath(dir);
        const QImage image = window->grabWindow();
        // A fatal failure here leaves this helper but not the test that called it.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Starts, then ends, an input method's composition in the focused item.
    void compose(const QString& preedit) {
        // Carries preedit text and no commit string, so the field shows a composition while its
        // text property stays as it was.
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }
    void commitComposition(const QString& text) {
        // An event without preedit text ends the composition, and the commit string is inserted in
        // its place.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }

    QQmlEngine engine;
    std::unique_ptr<FakeQuickEntryHost> host;
    ViewCommands commands;
    // Declared last, so it would be destroyed before the engine, host and commands it depends on.
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(QuickEntryViewTest, TypingAndReturnAddTheEventByKeyboardAlone) {
    ASSERT_TRUE(show());
    ASSERT_TRUE(textField()->hasActiveFocus()) << "the field takes the focus when it is first shown";
    EXPECT_EQ(textField()->property("placeholderText").toString(),
              QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D"));
    EXPECT_FALSE(shows("clearButton"));
    screenshot(QStringLiteral("empty"));

    type(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_EQ(model->text(), QStringLiteral("Lunch Fri 1pm"));
    // Gives the card time to fade in; shows() would reject it at opacity 0.
    wait(400);
    EXPECT_TRUE(shows("draftPreview"));
    EXPECT_TRUE(shows("clearButton"));
    EXPECT_EQ(find("draftTitle")->property("text").toString(), QStringLiteral("Lunch"));
    EXPECT_TRUE(shows("addHint"));
    EXPECT_FALSE(shows("addSpinner"));
    screenshot(QStringLiteral("draft"));

    QTest::keyClick(window.get(), Qt::Key_Return);
    // The reveal call on the host marks the end of the commit. Due work on the fake clock is run
    // on each poll, since the commit may be waiting for it.
    ASSERT_TRUE(waitFor([&] {
        time.runDue();
        return host->revealed.has_value();
    }));
    const std::optional<store::StoreEvent> added = eventOnDisk(host->revealed->eventIdentifier);
    ASSERT_TRUE(added) << "written to the store folder";
    EXPECT_EQ(added->title(), QStringLiteral("Lunch"));
    // The fake clock stands at Tuesday 10 March 2026, so "Fri 1pm" is 13 March at 13:00.
    EXPECT_EQ(added->start(), berlin(2026, 3, 13, 13));
    EXPECT_EQ(model->text(), QString());
    EXPECT_EQ(textField()->property("text").toString(), QString()) << "the field follows the cleared line";
    EXPECT_EQ(model->announcer()->target(), find("announcement")) << "announced through the view's alert item";
    EXPECT_EQ(model->announcer()->text(), QStringLiteral("Added Lunch"));
    wait(500);
    EXPECT_FALSE(shows("draftPreview")) << "the card leaves with the draft";
    EXPECT_FALSE(shows("clearButton"));
}

// The announcement of an addition is made once: the alert element holds it
// while a screen reader takes it, then has no name and leaves the tree, so
// that nobody meets the whole of a long entry there later.
TEST_F(QuickEntryViewTest, TheAnnouncementLeavesTheTreeOnceItHasBeenMade) {
    ASSERT_TRUE(show());
    // Collects the name of each alert node in the accessibility tree. A node with an empty name
    // would still add an entry, so an empty list proves that the node itself is gone.
    const auto alerts = [&] {
        QStringList names;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (node->role() == QAccessible::AlertMessage) names << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(window.get()));
        return names;
    };
    EXPECT_EQ(alerts(), QStringList()) << "nothing announced yet";

    // Long enough to show that the announcement is not shortened, and set on the model directly to
    // avoid thousands of key events.
    const QString title = QString(5000, QLatin1Char('w'));
    model->setText(title + QStringLiteral(" Fri 1pm"));
    wait(50);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        time.runDue();
        return host->revealed.has_value();
    }));
    wait(50);
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("Added ") + title});

    // Checks both sides of the limit: one millisecond before the hold ends the alert is still
    // there, and at exactly kHold it has gone.
    advance(Announcer::kHold - std::chrono::milliseconds(1));
    wait(10);
    EXPECT_EQ(alerts().size(), 1) << "still being read";
    advance(std::chrono::milliseconds(1));
    wait(10);
    EXPECT_EQ(alerts(), QStringList());
    EXPECT_EQ(model->announcer()->text(), QString());
    // The list of announcements is kept after the text has been cleared.
    EXPECT_EQ(model->announcer()->announcements(), QStringList{QStringLiteral("Added ") + title});
}

TEST_F(QuickEntryViewTest, ACompositionKeepsEveryKey) {
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch "));
    // Gives the keys below something to act on: a highlighted event, a deletion to withdraw and an
    // enabled Escape shortcut. Without these the empty call list would prove little.
    host->row = FakeQuickEntryHost::Row::event;
    host->pendingDeletion = true;
    window->setProperty("questionShown", true);
    compose(QStringLiteral("ni"));
    ASSERT_TRUE(textField()->property("inputMethodComposing").toBool());
    // Escape is sent twice because it works in steps, first clearing the highlight and then
    // dismissing the panel.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}) {
        QTest::keyClick(window.get(), key);
    }
    settle();
    EXPECT_EQ(host->calls, QStringList()) << "no deletion withdrawn, no highlight moved, the panel stays";
    EXPECT_EQ(window->property("cancelled").toInt(), 0) << "nor did the window's Escape shortcut fire";
    // The preedit text "ni" is not part of the line until the input method commits something.
    EXPECT_EQ(model->text(), QStringLiteral("Lunch "));
    EXPECT_FALSE(model->isCommitting());

    commitComposition(QStringLiteral("\u4F60"));
    EXPECT_FALSE(textField()->property("inputMethodComposing").toBool());
    EXPECT_EQ(model->text(), QStringLiteral("Lunch \u4F60"));
    // The deletion and the shortcut are withdrawn so that the last Escape is left with the line
    // itself.
    host->pendingDeletion = false;
    window->setProperty("questionShown", false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(model->text(), QString()) << "after the composition Escape steps back again";
}

TEST_F(QuickEntryViewTest, AFocusRequestSelectsTheWholeLine) {
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri"));
    // Typing leaves nothing selected, so the selection found below must come from the focus
    // request.
    EXPECT_EQ(textField()->property("selectedText").toString(), QString());
    host->requestFocus();
    wait(20);
    EXPECT_EQ(textField()->property("selectedText").toString(), QStringLiteral("Lunch Fri"));
    type(QStringLiteral("Tea"));
    EXPECT_EQ(model->text(), QStringLiteral("Tea")) << "the next keystroke replaces the line";
}

// On an empty line the field passes the arrows, Ctrl+Return and Escape to the host. The expected
// list also fixes the order of the two Escapes: the highlight goes first, the panel second.
TEST_F(QuickEntryViewTest, ArrowsAndEscapeReachTheAgendaThroughTheField) {
    ASSERT_TRUE(show());
    host->row = FakeQuickEntryHost::Row::event;
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(host->calls,
              (QStringList{"moveHighlight(1)", "moveHighlight(-1)", "open(e1)", "clearHighlight", "dismissPanel"}));

    // With text the arrows are the text field's own.
    host->calls.clear();
    type(QStringLiteral("Tea"));
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(host->calls, QStringList());
    EXPECT_EQ(model->text(), QStringLiteral("Tea"));
    EXPECT_TRUE(textField()->hasActiveFocus());
}

TEST_F(QuickEntryViewTest, ClearButtonEmptiesTheLine) {
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch"));
    wait(200);
    QQuickItem* clear = find("clearButton");
    ASSERT_TRUE(clear && clear->isVisible());
    const QPointF centre = clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(model->text(), QString());
    // Emptying the line is a matter for the model; the host must not be asked to dismiss the panel
    // or move a highlight.
    EXPECT_EQ(host->calls, QStringList());
}

TEST_F(QuickEntryViewTest, ThePanelMenuOffersAWaitingUpdateAndNeverTakesTheFocus) {
    commands.version = QStringLiteral("2.1");
    ASSERT_TRUE(show());
    EXPECT_TRUE(shows("updateDot"));
    QTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_FALSE(find("panelMenuButton")->hasActiveFocus()) << "Tab never lands on the menu button";

    QQuickItem* button = find("panelMenuButton");
    // Kept in a variable because the same spot is clicked again once the menu has closed.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    wait(300);
    ASSERT_TRUE(shows("menuRow_update"));
    screenshot(QStringLiteral("panel-menu"));
    QQuickItem* settings = find("menuRow_settings");
    ASSERT_TRUE(settings);
    clickCentre(settings);
    EXPECT_EQ(commands.calls, QStringList{"openSettings"});
    wait(300);
    EXPECT_FALSE(shows("menuRow_update")) << "a choice closes the menu";

    // By keyboard: the arrows walk the entries past the separators.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    wait(300);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) QTest::keyClick(window.get(), key);
    // The first entry is left over from the mouse click, so the keyboard's choice is the second.
    EXPECT_EQ(commands.calls, (QStringList{"openSettings", "openCalendarApp"}));
    wait(300);
    EXPECT_TRUE(textField()->hasActiveFocus()) << "the field gets the keyboard back";
}

TEST_F(QuickEntryViewTest, ThePickerSendsTheItemToAList) {
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    wait(400);
    QQuickItem* picker = find("calendarPicker");
    ASSERT_TRUE(picker);
    clickCentre(picker);
    wait(300);
    screenshot(QStringLiteral("calendar-menu"));
    // Rows are named after the collection's identifier, here "menuRow_Reminders". The temporary
    // byte array lives until the end of the statement, long enough for find() to use its data.
    QQuickItem* list = find(QByteArray("menuRow_" + kReminders.toUtf8()).constData());
    ASSERT_TRUE(list);
    clickCentre(list);
    EXPECT_EQ(model->calendarOverrideID(), kReminders);
    wait(400);
    // The draft changes from event to reminder without being typed again: the ring replaces the
    // bar.
    EXPECT_TRUE(shows("reminderRing"));
    EXPECT_FALSE(shows("eventBar"));
    screenshot(QStringLiteral("draft-as-reminder"));
}

TEST_F(QuickEntryViewTest, ALongCalendarMenuStaysInTheWindow) {
    // With the fixture's three collections this makes 27, or about 11 pixels each in a window 300
    // high, too little to list them all at once.
    for (int i = 1; i <= 24; ++i) {
        folder.collection(QStringLiteral("extra%1").arg(i), QStringLiteral("events"),
                          QStringLiteral("Project %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    reopen();
    // reopen() destroyed the model the host was created with, so the host must be given the new
    // one before a view binds to it.
    host->setQuickEntry(model.get());
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    wait(400);
    QQuickItem* picker = find("calendarPicker");
    ASSERT_TRUE(picker);
    clickCentre(picker);
    wait(300);
    QQuickItem* first = find("menuRow_Calendar");
    ASSERT_TRUE(first && first->isVisible());
    // The menu's own item is the one that sits on the window's overlay.
    QQuickItem* popup = first;
    // The overlay is recognised by its class name because that class has no public header.
    while (popup->parentItem() && qstrcmp(popup->parentItem()->metaObject()->className(), "QQuickOverlay") != 0) {
        popup = popup->parentItem();
    }
    const QRectF frame = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
    EXPECT_GE(frame.top(), 0);
    EXPECT_LE(frame.bottom(), window->height());
    // Rules out a menu that fits because it has shrunk to a few rows.
    EXPECT_GT(frame.height(), 200);
    screenshot(QStringLiteral("long-calendar-menu"));
}

// The label takes the name's whole width on one line while the card has
// room, and is cut only where it would run into "Add"; the menu's entries
// carry a title and a colour dot, no check mark.
TEST_F(QuickEntryViewTest, ThePickerShowsTheWholeNameAndItsMenuNoCheckMark) {
    const QString longTitle = QStringLiteral("Quarterly planning and reviews, team");
    folder.collection(QStringLiteral("long"), QStringLiteral("events"), longTitle);
    // Three times the 36-character name, 108 characters, which can't fit beside the hint on one
    // line.
    folder.collection(QStringLiteral("longer"), QStringLiteral("events"), longTitle.repeated(3));
    reopen();
    host->setQuickEntry(model.get());
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    const struct {
        const char* id;
        bool whole;
    } cases[] = {{"long", true}, {"longer", false}};
    // The draft stays and just its calendar changes. Items are looked up again on each pass, after
    // the label has had time to settle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        model->setCalendarOverrideID(QString::fromLatin1(c.id));
        wait(300);
        QQuickItem* title = find("pickerTitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("truncated").toBool(), !c.whole);
        EXPECT_EQ(title->property("lineCount").toInt(), 1);
        if (c.whole) {
            EXPECT_GT(title->width(), 180) << "no cap below the card's room";
            // A width equal to the implicit width means the label takes exactly what its text
            // needs, neither cut nor padded.
            EXPECT_DOUBLE_EQ(title->width(), title->implicitWidth());
        }
        const QRectF picker = find("calendarPicker")->mapRectToScene(QRectF(QPointF(), find("calendarPicker")->size()));
        const QRectF hint = find("addHint")->mapRectToScene(QRectF(QPointF(), find("addHint")->size()));
        EXPECT_LT(picker.right(), hint.left()) << "the label stops before \u201CAdd\u201D";
    }
    screenshot(QStringLiteral("picker-long-name"));

    clickCentre(find("calendarPicker"));
    wait(300);
    QQuickItem* chosen = find("menuRow_longer");
    ASSERT_TRUE(chosen && chosen->isVisible());
    // A std::function rather than a plain lambda because it calls itself. It looks for a visible
    // item whose whole text is the check mark.
    std::function<bool(QQuickItem*)> showsCheckMark = [&](QQuickItem* item) {
        if (item->isVisible() && item->property("text").toString() == QStringLiteral("\u2713")) return true;
        for (QQuickItem* child : item->childItems())
            if (showsCheckMark(child)) return true;
        return false;
    };
    EXPECT_FALSE(showsCheckMark(chosen));
    // The long name ends in an ellipsis inside its row instead of being cut
    // at the menu's edge.
    QQuickItem* rowTitle = chosen->findChild<QQuickItem*>(QStringLiteral("menuRowTitle"));
    ASSERT_TRUE(rowTitle);
    EXPECT_TRUE(rowTitle->property("truncated").toBool());
    EXPECT_LE(rowTitle->x() + rowTitle->width(), chosen->width());
    // The same rule for assistive technologies: the row must not be reported as something that can
    // be checked.
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(chosen);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->state().checkable);
    EXPECT_FALSE(entry->state().checked);
    screenshot(QStringLiteral("picker-menu-no-check"));

    model->setCalendarOverrideID(QStringLiteral("long"));
    // Replaces the window with a dark one. The model keeps its text and chosen calendar, so the
    // new view has a draft without any typing.
    ASSERT_TRUE(show(true));
    wait(300);
    EXPECT_FALSE(find("pickerTitle")->property("truncated").toBool());
    screenshot(QStringLiteral("picker-long-name-dark"));
}

TEST_F(QuickEntryViewTest, ErrorLineAndDarkTheme) {
    ASSERT_TRUE(show(true));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // No collection has this identifier, so the commit fails and sets the error message the view
    // displays.
    model->setCalendarOverrideID(QStringLiteral("gone"));
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model->errorMessage().has_value(); }));
    wait(400);
    EXPECT_TRUE(shows("errorLine"));
    EXPECT_EQ(find("errorLine")->property("font").value<QFont>().pixelSize(), 10) << "the caption size";
    screenshot(QStringLiteral("error-dark"));
}

TEST_F(QuickEntryViewTest, UnderReducedMotionTheCardOnlyFades) {
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    // A bare qWait samples the card early, when a scaling or sliding entrance would still be off
    // its final place; waiting longer would hide the difference.
    QTest::qWait(40);
    QQuickItem* card = find("draftPreview");
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);
    EXPECT_DOUBLE_EQ(card->y(), 0.0);
}

TEST_F(QuickEntryViewTest, TheIconPulsesWhileTheModelThinks) {
    useModel();
    // The ten seconds are counted on the fake clock, which this test never advances, so the model
    // is still thinking at the end.
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"), {}, {},
                            10s));
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_TRUE(model->isThinking());
    wait(300);
    QQuickItem* icon = find("entryIcon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("name").toString(), QStringLiteral("sparkles"));
    QList<qreal> opacities;
    // Six samples 120 ms apart span 600 ms. One reading might catch the icon at full opacity, so
    // the lowest of them is judged.
    for (int i = 0; i < 6; ++i) {
        opacities << icon->opacity();
        QTest::qWait(120);
    }
    EXPECT_LT(*std::min_element(opacities.begin(), opacities.end()), 0.9) << "it pulses";
    screenshot(QStringLiteral("thinking"));
}

TEST_F(QuickEntryViewTest, TheSpinnerStandsInForTheAddHintWhileTheItemIsAdded) {
    useModel();
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"), {}, {},
                            2s));
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch Fri 1pm"));
    wait(100);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(model->isCommitting()) << "the commit waits for the model's answer";
    wait(100);
    EXPECT_TRUE(shows("addSpinner"));
    EXPECT_FALSE(shows("addHint"));
    screenshot(QStringLiteral("committing"));
    // Pressed while the first commit is still waiting for the answer; the single reveal below
    // shows that it was ignored.
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        // The answer is due after 2 s of fake time, so it takes up to 40 of these steps to arrive.
        advance(50ms);
        return !model->isCommitting();
    }));
    EXPECT_EQ(host->calls, QStringList{"reveal(Lunch)"}) << "the second Return added nothing";
    wait(100);
    EXPECT_FALSE(shows("addSpinner"));
}

TEST_F(QuickEntryViewTest, ANewDateRisesIntoPlace) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        MotionSingleton::instance()->setReducedMotion(reduced);
        ASSERT_TRUE(show());
        model->setText(QStringLiteral("Lunch Fri 1pm"));
        wait(400);
        QQuickItem* date = find("dateLineText");
        ASSERT_TRUE(date);
        // Changes the time but not the day, so the line already on screen updates and the pointer
        // found above can still be used.
        model->setText(QStringLiteral("Lunch Fri 3pm"));
        EXPECT_TRUE(date->property("text").toString().contains(QStringLiteral("3:00"))) << "the new text at once";
        QTest::qWait(30);
        EXPECT_LT(date->opacity(), 1.0) << "fading in";
        // The two sides must agree: a positive rise with full motion, and none with reduced
        // motion, where the date just fades.
        EXPECT_EQ(date->property("rise").toDouble() > 0, !reduced) << "rising only with full motion";
        wait(400);
        EXPECT_DOUBLE_EQ(date->opacity(), 1.0);
        EXPECT_DOUBLE_EQ(date->property("rise").toDouble(), 0.0);
        // Clears the window and the line so that the second pass starts with a new card.
        window.reset();
        model->setText(QString());
    }
}

TEST_F(QuickEntryViewTest, TheModelsAnswerBringsTheLocationAndTheAlert) {
    useModel();
    // The street address is in this answer but not in the typed line, so a location on the card
    // can come from the model alone.
    backend->enqueue(model::FakeModelBackend::reply(
        R"({"title":"Lunch with Ana","location":"Café Blau, Oranienstraße 12","startTime":"13:00",)"
        R"("date":"2026-03-13","isAllDay":false,"calendar":"","alertMinutesBefore":15})"));
    ASSERT_TRUE(show());
    type(QStringLiteral("Lunch with Ana at Cafe Blau Fri 1pm, remind me 15 min before"));
    wait(100);
    // Until the answer is delivered the card shows the detector's draft, which has neither a
    // location nor an alert.
    EXPECT_FALSE(shows("locationLine"));
    EXPECT_FALSE(shows("alertLine"));
    ASSERT_TRUE(waitFor([&] {
        advance(50ms);
        return !model->isThinking();
    }));
    wait(400);
    EXPECT_TRUE(shows("locationLine"));
    EXPECT_TRUE(shows("alertLine"));
    EXPECT_EQ(find("alertLineText")->property("text").toString(), QStringLiteral("Alert 15 min before"));
    screenshot(QStringLiteral("draft-with-location"));

    // Turning the event into a reminder hides the alert line, while the location from the same
    // answer stays.
    model->setCalendarOverrideID(kReminders);
    wait(400);
    EXPECT_FALSE(shows("alertLine")) << "a reminder has no alert";
    EXPECT_TRUE(shows("locationLine"));
    EXPECT_TRUE(shows("reminderRing"));
}

TEST_F(QuickEntryViewTest, ALongTitleStopsAfterTwoLines) {
    ASSERT_TRUE(show());
    model->setText(QStringLiteral("Quarterly planning review with the whole design team and the partners from the "
                                  "north office about next year Fri 1pm"));
    wait(400);
    QQuickItem* title = find("draftTitle");
    ASSERT_TRUE(title);
    // Both checks are needed: two lines alone could be a title that fits, and truncation alone
    // could happen on the first line.
    EXPECT_EQ(title->property("lineCount").toInt(), 2);
    EXPECT_TRUE(title->property("truncated").toBool());
    screenshot(QStringLiteral("long-title"));
}

}  // namespace
}  // namespace quillet::test

#include "QuickEntryViewTest.moc"
