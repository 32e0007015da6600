// The keyboard stays with the quick-entry field while the agenda is shown:
// clicks on the panel's buttons (month paging, Today, a reminder's circle,
// the overdue header, the delete question's answers) and the rows' context
// menu leave it there, so typing, the arrows and Escape keep working. And
// the context menu opens on every right click, also after one that held the
// "Move to Calendar" submenu.

#include "app/panel/PanelViewFixture.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <functional>
#include <vector>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

class PanelFocusTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        // A second calendar gives the events' menus "Move to Calendar".
        folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
        folder.writeEvent(work, {"sync", "Design sync", berlin(2026, 3, 10, 10, 40), berlin(2026, 3, 10, 11, 10),
                                 false, QStringLiteral("URL:https://meet.google.com/abc-defg-hij\r\n")});
        folder.writeEvent(work, {"review", "Quarterly review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)});
        for (int i = 0; i < 3; ++i)
            folder.writeTodo(lists, IcsTodo{QStringLiteral("late%1").arg(i), QStringLiteral("Overdue %1").arg(i + 1),
                                            berlin(2026, 3, 6 + i, 9)});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
    }

    static QQuickItem* child(QQuickItem* parent, const char* name) {
        if (!parent) return nullptr;
        for (QQuickItem* item : parent->findChildren<QQuickItem*>())
            if (item->objectName() == QLatin1String(name)) return item;
        return nullptr;
    }
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(item);
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(panel.get(), button, {}, centre);
        advance(400);
    }
    QQuickItem* field() const { return find("entryField"); }
    bool fieldHasKeyboard() const { return field() && field()->hasActiveFocus(); }
    // The field takes typed text: what a user sees after a click elsewhere.
    QString typed(const QString& text) {
        for (const QChar c : text) QTest::keyClick(panel.get(), c.toLatin1());
        advance(50);
        const QString got = field() ? field()->property("text").toString() : QString();
        for (int i = 0; i < got.size(); ++i) QTest::keyClick(panel.get(), Qt::Key_Backspace);
        advance(50);
        return got;
    }
};

TEST_F(PanelFocusTest, ClicksOnThePanelsButtonsLeaveTheKeyboardWithTheField) {
    makeModel();
    showPanel();
    ASSERT_TRUE(field());
    field()->forceActiveFocus();
    advance(50);
    ASSERT_TRUE(fieldHasKeyboard());

    struct Case {
        const char* what;
        std::function<QQuickItem*()> button;
    };
    const std::vector<Case> cases = {
        {"the next month's chevron", [&] { return find("nextMonth"); }},
        {"the previous month's chevron", [&] { return find("previousMonth"); }},
        {"Today", [&] { return find("todayButton"); }},
        {"the overdue header", [&] { return row(AppModel::kOverdueRowID); }},
        {"a reminder's circle", [&] { return child(row(idOf("Send the invoice")), "completionButton"); }},
    };
    for (const Case& c : cases) {
        QQuickItem* button = c.button();
        ASSERT_TRUE(button) << c.what;
        click(button);
        EXPECT_TRUE(fieldHasKeyboard()) << c.what;
        EXPECT_EQ(typed(QStringLiteral("x")), QStringLiteral("x")) << c.what;
        field()->forceActiveFocus();
    }

    // The delete question: its close button, then its answer.
    for (const char* button : {"questionClose", "answer-Delete"}) {
        click(row(idOf("Gym")), Qt::RightButton);
        click(find("menuItem-deleteEvent"));
        ASSERT_TRUE(model->pendingDeletion()) << button;
        EXPECT_TRUE(fieldHasKeyboard()) << "the menu gives the keyboard back: " << button;
        click(find(button));
        EXPECT_FALSE(model->pendingDeletion()) << button;
        EXPECT_TRUE(fieldHasKeyboard()) << button;
        EXPECT_EQ(typed(QStringLiteral("y")), QStringLiteral("y")) << button;
        field()->forceActiveFocus();
    }
}

TEST_F(PanelFocusTest, EveryRightClickOpensTheMenuAndClosingItReturnsTheKeyboard) {
    makeModel();
    showPanel();
    field()->forceActiveFocus();
    advance(50);
    auto* menu = find<QObject>("rowContextMenu");
    ASSERT_TRUE(menu);
    // The events' menus hold the "Move to Calendar" submenu, which the next
    // opening has to take out again. Every one opens, in turn.
    const QStringList titles = {"Design sync", "Gym", "Design sync", "Quarterly review", "Gym"};
    for (const QString& title : titles) {
        click(row(idOf(title)), Qt::RightButton);
        ASSERT_TRUE(menu->property("opened").toBool()) << title.toStdString();
        EXPECT_EQ(menu->property("rowID").toString(), idOf(title));
        ASSERT_TRUE(find("menuItem-duplicate")) << title.toStdString();
        QTest::keyClick(panel.get(), Qt::Key_Escape);
        advance(400);
        EXPECT_FALSE(menu->property("opened").toBool()) << title.toStdString();
        EXPECT_TRUE(fieldHasKeyboard()) << title.toStdString();
    }
    EXPECT_EQ(typed(QStringLiteral("z")), QStringLiteral("z"));
}

TEST_F(PanelFocusTest, KeysHandedToAPanelThatIsNotTheActiveWindowReachTheField) {
    makeModel();
    showPanel();
    field()->forceActiveFocus();
    advance(50);
    EXPECT_TRUE(panel->takesTyping());
    QSignalSpy changes(panel.get(), &CalendarPanel::typingTargetChanged);

    // The window manager gives the focus elsewhere (or never to the panel).
    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel->isActive());
    EXPECT_FALSE(panel->takesTyping());
    EXPECT_GE(changes.count(), 1);

    for (const char c : QByteArray("Dentist")) QTest::keyClick(panel.get(), c);
    advance(50);
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Dentist"));
    // Keys that are no text too.
    QTest::keyClick(panel.get(), Qt::Key_Backspace);
    advance(50);
    EXPECT_EQ(field()->property("text").toString(), QStringLiteral("Dentis"));
    for (int i = 0; i < 6; ++i) QTest::keyClick(panel.get(), Qt::Key_Backspace);
    advance(50);

    panel->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    EXPECT_TRUE(panel->takesTyping());
    EXPECT_EQ(typed(QStringLiteral("w")), QStringLiteral("w"));
}

}  // namespace
}  // namespace quillet::test
