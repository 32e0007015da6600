// The main menu: its table, the keys it takes from the window (and those it
// leaves to the focused field), the actions it runs, and the edit items
// acting on the text field the user was in before a menu took the focus.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "settings/MainMenu.h"

namespace quillet {
namespace {

// Records which services the menu called, in call order, and holds the answer to whether an update
// check is possible. It starts as no, so a test must switch it on.
struct Calls {
    QStringList made;
    bool canCheck = false;
};

// The callbacks keep a reference to calls, so it must outlive the menu they are given to. The
// tests declare it before the menu for that reason.
MainMenu::Services services(Calls& calls) {
    // Builds a callback that appends its name. It keeps only the pointer to the name, which is
    // enough because string literals live for the whole program.
    const auto record = [&calls](const char* name) { return [&calls, name] { calls.made.append(QString::fromLatin1(name)); }; };
    // The fields are filled by position: the fourth is the question whether a check is possible,
    // between the check itself and hide.
    return MainMenu::Services{record("about"),        record("settings"), record("checkForUpdates"),
                              [&calls] { return calls.canCheck; }, record("hide"), record("quit")};
}

TEST(MainMenuTest, TheMenusHoldTheirItemsInOrderWithTheirKeys) {
    // Titles and keys run in parallel. Separators and items without a shortcut have an empty key,
    // which keeps the two lists aligned.
    struct Row {
        QString menu;
        QStringList titles;  // "-" for a separator
        QStringList keys;
    };
    const QList<Row> expected{
        {"Quillet",
         {"About Quillet", "Check for Updates…", "-", "Settings…", "-", "Hide Quillet", "-", "Quit Quillet"},
         {"", "", "", "Ctrl+,", "", "Ctrl+H", "", "Ctrl+Q"}},
        {"Edit", {"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"},
         {"Ctrl+Z", "Ctrl+Shift+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}},
        {"Window", {"Close", "Minimize"}, {"Ctrl+W", "Ctrl+M"}},
    };
    const QList<MainMenuTopItem> layout = mainMenuLayout();
    // The loop indexes both lists by m, so a difference in size has to stop the test here.
    ASSERT_EQ(layout.size(), expected.size());
    for (qsizetype m = 0; m < layout.size(); ++m) {
        EXPECT_EQ(layout[m].title, expected[m].menu);
        QStringList titles, keys;
        for (const MainMenuItem& item : layout[m].items) {
            titles.append(item.isSeparator() ? QStringLiteral("-") : item.title);
            // PortableText gives the same spelling on every platform and in every language, such
            // as "Ctrl+,".
            keys.append(item.shortcut.toString(QKeySequence::PortableText));
        }
        EXPECT_EQ(titles, expected[m].titles) << expected[m].menu.toStdString();
        EXPECT_EQ(keys, expected[m].keys) << expected[m].menu.toStdString();
    }
}

// A false result means that the menu left the key alone. Undo, redo and select all have menu
// shortcuts but are still not taken, Ctrl+K belongs to no item, and H without Ctrl is plain
// typing.
TEST(MainMenuTest, TheWindowKeysRunTheirItemsAndTheEditKeysStayWithTheField) {
    struct Case {
        QKeyCombination keys;
        bool taken;
        QString call;
    };
    const QList<Case> cases{
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Comma), true, "settings"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_H), true, "hide"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Q), true, "quit"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Z), false, ""},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), false, ""},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), false, ""},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_K), false, ""},
        {QKeyCombination(Qt::NoModifier, Qt::Key_H), false, ""},
    };
    for (const Case& c : cases) {
        Calls calls;
        MainMenu menu(services(calls));
        // These keys need no window, so null is passed.
        EXPECT_EQ(menu.handleKey(c.keys, nullptr), c.taken) << QKeySequence(c.keys).toString().toStdString();
        EXPECT_EQ(calls.made, c.call.isEmpty() ? QStringList() : QStringList{c.call});
    }
}

TEST(MainMenuTest, CheckForUpdatesFollowsTheServiceAndCloseAndMinimizeActOnTheWindow) {
    Calls calls;
    MainMenu menu(services(calls));
    EXPECT_FALSE(menu.enabledActions().contains(QStringLiteral("checkForUpdates")));
    menu.trigger(QStringLiteral("checkForUpdates"), nullptr);
    EXPECT_TRUE(calls.made.isEmpty()) << "a disabled item does nothing";
    // The menu asks the service each time, so the change shows in the same menu without rebuilding
    // it.
    calls.canCheck = true;
    EXPECT_TRUE(menu.enabledActions().contains(QStringLiteral("checkForUpdates")));
    menu.trigger(QStringLiteral("checkForUpdates"), nullptr);
    menu.trigger(QStringLiteral("about"), nullptr);
    EXPECT_EQ(calls.made, (QStringList{"checkForUpdates", "about"}));

    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    // The window has to be on screen before its minimized and visible states mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(menu.handleKey(QKeyCombination(Qt::ControlModifier, Qt::Key_M), &window));
    // Lets the window system's events arrive before the state is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowStates() & Qt::WindowMinimized, Qt::WindowMinimized);
    // Restores the window, so that the visibility check after Ctrl+W starts from a shown window.
    window.showNormal();
    EXPECT_TRUE(menu.handleKey(QKeyCombination(Qt::ControlModifier, Qt::Key_W), &window));
    EXPECT_TRUE(window.isVisible()) << "closed after the key's delivery, not inside it";
    // The close is queued, so it happens only when the events are processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST(MainMenuTest, TheEditItemsActOnTheFieldTheUserWasIn) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            width: 300; height: 120; visible: true
            Column {
                TextField { objectName: "field"; text: "Lunch Fri 1pm"; width: 200 }
                Button { objectName: "button"; text: "Other" }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* field = window->findChild<QQuickItem*>(QStringLiteral("field"));
    auto* button = window->findChild<QQuickItem*>(QStringLiteral("button"));

    // Declared after root, so the menu is destroyed before the window it follows.
    Calls calls;
    MainMenu menu(services(calls));
    // From here on the menu notes which text field gets the focus. Until one does, the edit items
    // have no target and stay disabled.
    menu.follow(window);
    EXPECT_FALSE(menu.canEdit()) << "no field had the focus yet";
    EXPECT_FALSE(menu.enabledActions().contains(QStringLiteral("copy")));
    field->forceActiveFocus();
    EXPECT_TRUE(menu.canEdit());
    // A menu or a button taking the focus keeps the field as the target.
    button->forceActiveFocus();
    EXPECT_TRUE(menu.canEdit());

    // The button has the focus now, so these two actions must reach the remembered field. Cut
    // relies on the selection made just before it.
    menu.trigger(QStringLiteral("selectAll"), window);
    menu.trigger(QStringLiteral("cut"), window);
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Lunch Fri 1pm"));
    EXPECT_TRUE(field->hasActiveFocus()) << "the field has the focus back";
    menu.trigger(QStringLiteral("undo"), window);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Lunch Fri 1pm"));
    // The text is 13 characters long, so this puts the cursor at its end and drops any selection.
    // The paste then appends instead of replacing.
    field->setProperty("cursorPosition", 13);
    menu.trigger(QStringLiteral("paste"), window);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Lunch Fri 1pmLunch Fri 1pm"));
    // The edit items work on the field directly and call none of the services.
    EXPECT_TRUE(calls.made.isEmpty());
}

}  // namespace
}  // namespace quillet
