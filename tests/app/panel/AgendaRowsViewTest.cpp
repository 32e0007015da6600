// The agenda's rows in the real panel over a store folder, on the offscreen
// platform: a context-menu entry, a click, the completion circle and the
// overdue header reaching the app model, and screenshots of the rows in the
// light and dark modes under /tmp/panel-shots/.

#include "app/model/AgendaRowActions.h"
#include "app/panel/PanelViewFixture.h"
#include "calendar/ReminderStore.h"
#include "editing/EventSaveOperation.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using RouteKind = AppModel::Route::Kind;

class AgendaRowsViewTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"trip", "Trip to Lyon", berlin(2026, 3, 9), berlin(2026, 3, 12), true});
        folder.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 50), berlin(2026, 3, 10, 10, 15),
                                 false, QStringLiteral("LOCATION:https://zoom.us/j/123456789\r\n")});
        folder.writeEvent(work, {"sync", "Design sync", berlin(2026, 3, 10, 10, 40), berlin(2026, 3, 10, 11, 10),
                                 false, QStringLiteral("LOCATION:Room <b>4</b>\r\nURL:https://meet.google.com/abc-defg-hij\r\n")});
        folder.writeEvent(work, {"lunch", "Lunch with Ana", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13),
                                 false, QStringLiteral("STATUS:CANCELLED\r\n")});
        folder.writeEvent(work, {"review", "Quarterly review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)});
        for (int i = 0; i < 3; ++i)
            folder.writeTodo(lists, IcsTodo{QStringLiteral("late%1").arg(i), QStringLiteral("Overdue %1").arg(i + 1),
                                            berlin(2026, 3, 6 + i, 9)});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        folder.writeTodo(lists, IcsTodo{"plants", "Water the plants", berlin(2026, 3, 10), true});
    }
    // A script error in a row or its menu is a fault of the view even when
    // the test's checks happen to pass.
    void TearDown() override {
        EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
        PanelViewTest::TearDown();
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(item);
        QTest::mouseClick(panel.get(), button, {}, centreOf(item));
        advance(400);
    }
    // The laid-out delegate of the row `rowID` in the section of `day`.
    QQuickItem* delegateOn(const QString& rowID, const QDateTime& day) const {
        for (QQuickItem* child : find("agendaList")->property("contentItem").value<QQuickItem*>()->childItems())
            if (child->isVisible() && child->property("day").toDateTime() == day &&
                child->property("kind").toInt() != 0 && child->property("rowID").toString() == rowID)
                return child;
        return nullptr;
    }
    // The same, with that section brought to the list's top first.
    QQuickItem* rowOn(const QString& rowID, const QDateTime& day) {
        QQuickItem* list = find("agendaList");
        auto* rows = list->property("listModel").value<QObject*>();
        int index = -1;
        QMetaObject::invokeMethod(rows, "indexOfDay", Q_RETURN_ARG(int, index), Q_ARG(QDateTime, day));
        if (index < 0) return nullptr;
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* Beginning */));
        settle();
        return delegateOn(rowID, day);
    }
    // How many timed events carry `title`.
    int count(const QString& title) const {
        int n = 0;
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaEvent& e : day.timed()) n += e.title() == title;
        return n;
    }
};

TEST_F(AgendaRowsViewTest, TheScreenGivesTheListItsRowActions) {
    makeModel();
    showPanel();
    auto* list = find("agendaList");
    ASSERT_TRUE(list);
    auto* actions = qobject_cast<AgendaRowActions*>(list->property("actions").value<QObject*>());
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->appModel(), model.get());
}

TEST_F(AgendaRowsViewTest, AContextMenuEntryReachesTheModel) {
    makeModel();
    showPanel();
    const QString sync = idOf("Design sync");
    click(row(sync), Qt::RightButton);
    auto* menu = find<QObject>("rowContextMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->property("opened").toBool());
    EXPECT_EQ(menu->property("rowID").toString(), sync);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda) << "a right click does not open the event";
    QQuickItem* duplicate = find("menuItem-duplicate");
    ASSERT_TRUE(duplicate);
    screenshot(QStringLiteral("agenda-rows-menu"));

    click(duplicate);
    EXPECT_FALSE(menu->property("opened").toBool());
    settleStore();
    EXPECT_EQ(count("Design sync"), 2);
    EXPECT_NE(model->highlightedEventIDText(), sync) << "the copy is highlighted";

    // "Delete Event" asks first.
    click(row(idOf("Gym")), Qt::RightButton);
    click(find("menuItem-deleteEvent"));
    ASSERT_TRUE(model->pendingDeletion());
    EXPECT_EQ(model->pendingDeletion()->id(), idOf("Gym"));

    // Closing the panel closes a menu left open.
    click(row(idOf("Gym")), Qt::RightButton);
    ASSERT_TRUE(menu->property("opened").toBool());
    model->panelDidClose();
    advance(400);
    EXPECT_FALSE(menu->property("visible").toBool());
}

TEST_F(AgendaRowsViewTest, ACalendarOfTheMoveSubmenuMovesTheEvent) {
    const QString home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
    makeModel();
    showPanel();
    const QString gym = idOf("Gym");
    click(row(gym), Qt::RightButton);
    auto* menu = find<QObject>("rowContextMenu");
    ASSERT_TRUE(menu && menu->property("opened").toBool());

    // The parent menu's entry of the submenu opens it.
    QQuickItem* submenuEntry = nullptr;
    for (QQuickItem* item : panel->contentItem()->findChildren<QQuickItem*>())
        if (item->property("subMenu").value<QObject*>() && item->isVisible()) submenuEntry = item;
    ASSERT_TRUE(submenuEntry);
    EXPECT_EQ(submenuEntry->property("text").toString(), QStringLiteral("Move to Calendar"));
    click(submenuEntry);
    QQuickItem* choice = find(("calendarChoice-" + home).toUtf8());
    ASSERT_TRUE(choice && choice->isVisible());
    screenshot(QStringLiteral("agenda-rows-move-menu"));

    click(choice);
    ASSERT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
    EXPECT_FALSE(menu->property("opened").toBool()) << "choosing closes the whole menu";
    ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
    settleStore();
    const std::optional<AgendaEvent> moved = qobject_cast<AgendaRowActions*>(
        find("agendaList")->property("actions").value<QObject*>())->event(idOf("Gym"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->calendarID(), home);
    EXPECT_EQ(count("Gym"), 1);
    EXPECT_EQ(beeps, 0);
}

// Each calendar of "Move to Calendar" gives the check, the dot and the title
// their own places: only the event's own calendar is checked, its check mark
// stands clear of the dot, and the account titles line up with the dots.
TEST_F(AgendaRowsViewTest, TheMoveSubmenuGivesCheckDotAndTitleTheirOwnPlaces) {
    const QString home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        defaults.setValue(QStringLiteral("panelMode"), QString::fromLatin1(mode));
        makeModel();
        showPanel();
        click(row(idOf("Gym")), Qt::RightButton);
        QQuickItem* opener = nullptr;
        for (QQuickItem* item : panel->contentItem()->findChildren<QQuickItem*>())
            if (item->property("subMenu").value<QObject*>() && item->isVisible()) opener = item;
        click(opener);

        const auto frame = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto part = [](QQuickItem* entry, const char* name) -> QQuickItem* {
            for (QQuickItem* child : entry->findChildren<QQuickItem*>())
                if (child->objectName() == QLatin1String(name)) return child;
            return nullptr;
        };
        std::optional<double> dotLeft;
        for (const QString& calendar : {work, home}) {
            SCOPED_TRACE(calendar.toStdString());
            QQuickItem* entry = find(("calendarChoice-" + calendar).toUtf8());
            ASSERT_TRUE(entry && entry->isVisible());
            auto* check = entry->property("indicator").value<QQuickItem*>();
            QQuickItem* dot = part(entry, "calendarDot");
            QQuickItem* title = part(entry, "calendarTitle");
            ASSERT_TRUE(check && dot && title);
            const bool isOwn = calendar == work;
            EXPECT_EQ(entry->property("checked").toBool(), isOwn);
            EXPECT_EQ(check->isVisible(), isOwn) << "a mark only on the event's own calendar";
            EXPECT_LE(frame(check).right(), frame(dot).left()) << "the check stands before the dot";
            EXPECT_LE(frame(dot).right(), frame(title).left()) << "the title after the dot";
            EXPECT_GE(frame(check).left(), frame(entry).left());
            EXPECT_LE(frame(title).right(), frame(entry).right());
            if (dotLeft) EXPECT_EQ(frame(dot).left(), *dotLeft) << "the dots line up";
            dotLeft = frame(dot).left();
        }
        QQuickItem* section = find("calendarSection");
        ASSERT_TRUE(section);
        auto* heading = section->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(heading);
        EXPECT_NEAR(heading->mapToScene({heading->property("leftPadding").toDouble(), 0}).x(), *dotLeft, 0.5)
            << "an account's title stands over its calendars' dots";
        screenshot(QStringLiteral("agenda-rows-move-menu-%1").arg(QString::fromLatin1(mode)));
        QMetaObject::invokeMethod(find<QObject>("rowContextMenu"), "close");
        advance(400);
        panel.reset();
    }
}

// The day count of a long all-day event stays inside the time column, on
// two lines where one is too wide for it, and inside its row: none of it is
// cut at the list's leading edge.
TEST_F(AgendaRowsViewTest, AnAllDayRowsDayCountStaysInsideItsColumn) {
    folder.writeEvent(work, {"term", "Term", berlin(2026, 2, 17), berlin(2026, 3, 24), true});
    folder.writeEvent(work, {"year", "Sabbatical", berlin(2025, 11, 10), berlin(2026, 11, 10), true});
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        defaults.setValue(QStringLiteral("panelMode"), QString::fromLatin1(mode));
        makeModel();
        showPanel();
        QQuickItem* list = find("agendaList");
        const QRectF listFrame = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const struct {
            const char* title;
            const char* label;
        } cases[] = {{"Term", "day 22/35"}, {"Sabbatical", "day 121/365"}, {"Trip to Lyon", "day 2/3"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title);
            QQuickItem* r = rowOn(idOf(QString::fromUtf8(c.title)), berlin(2026, 3, 10));
            ASSERT_TRUE(r);
            QQuickItem* span = nullptr;
            QQuickItem* pill = nullptr;
            for (QQuickItem* child : r->findChildren<QQuickItem*>()) {
                if (child->objectName() == QLatin1String("allDaySpan")) span = child;
                if (child->objectName() == QLatin1String("allDayPill")) pill = child;
            }
            ASSERT_TRUE(span && pill);
            EXPECT_EQ(span->property("text").toString(), QString::fromUtf8(c.label));
            EXPECT_FALSE(span->property("truncated").toBool());
            const double width = span->width();
            EXPECT_LE(span->property("contentWidth").toDouble(), width + 0.5) << "inside the column";
            // Where the text is drawn: right-aligned in the column.
            const QRectF drawn = span->mapRectToScene(
                QRectF(width - span->property("contentWidth").toDouble(), 0,
                       span->property("contentWidth").toDouble(), span->property("contentHeight").toDouble()));
            const QRectF rowFrame = r->mapRectToScene(QRectF(0, 0, r->width(), r->height()));
            EXPECT_GE(drawn.left(), listFrame.left()) << "not cut at the list's edge";
            EXPECT_GE(drawn.left(), rowFrame.left());
            EXPECT_GE(drawn.top(), rowFrame.top());
            EXPECT_LE(drawn.bottom(), rowFrame.bottom()) << "the row is as tall as its label";
            EXPECT_LE(drawn.right(), pill->mapToScene({0, 0}).x()) << "clear of the title pill";
        }
        rowOn(idOf("Term"), berlin(2026, 3, 10));
        screenshot(QStringLiteral("agenda-rows-day-count-%1").arg(QString::fromLatin1(mode)));
        panel.reset();
    }
}

// The trip to Lyon has a row on each of its three days. The highlight is
// drawn on the row of its day only, today's while today is selected, and
// goes with the keyboard onto tomorrow's row.
TEST_F(AgendaRowsViewTest, OnlyTheHighlightedDaysRowOfATripIsHighlighted) {
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        defaults.setValue(QStringLiteral("panelMode"), QString::fromLatin1(mode));
        makeModel();
        showPanel({360, 760});
        const QString trip = idOf("Trip to Lyon");
        // Which of the trip's rows, on 9, 10 and 11 March, are drawn highlighted.
        const auto drawn = [&] {
            QList<int> days;
            for (int day : {9, 10, 11}) {
                QQuickItem* r = delegateOn(trip, berlin(2026, 3, day));
                EXPECT_TRUE(r) << day;
                QQuickItem* background = r ? findItem(r, QStringLiteral("rowBackground")) : nullptr;
                if (background && background->property("isHighlighted").toBool()) days << day;
            }
            return days;
        };
        EXPECT_EQ(drawn(), QList<int>());

        model->setHighlightedEventID(trip);
        advance(600);
        ASSERT_EQ(model->selectedDate(), berlin(2026, 3, 10));
        EXPECT_EQ(drawn(), QList<int>{10});

        // Down through today's rows to tomorrow's first, the trip's there.
        for (int i = 0; i < 20; ++i) {
            model->moveHighlight(1);
            advance(600);
            if (model->selectedDate() == berlin(2026, 3, 11)) break;
        }
        ASSERT_EQ(model->selectedDate(), berlin(2026, 3, 11));
        ASSERT_EQ(model->highlightedEventIDText(), trip);
        EXPECT_EQ(drawn(), QList<int>{11});
        screenshot(QStringLiteral("agenda-rows-trip-highlight-%1").arg(QString::fromLatin1(mode)));
        panel.reset();
    }
}

TEST_F(AgendaRowsViewTest, RowsOpenCompleteAndFoldTheOverdueGroup) {
    makeModel();
    showPanel();

    // The overdue group starts folded in; its header opens it.
    EXPECT_FALSE(model->showsOverdueReminders());
    click(row(AppModel::kOverdueRowID));
    EXPECT_TRUE(model->showsOverdueReminders());
    advance(600);
    EXPECT_TRUE(row(idOf("Overdue 1")));
    screenshot(QStringLiteral("agenda-rows-overdue-open"));

    // The circle completes; the reminder lingers drawn completed.
    const QString invoice = idOf("Send the invoice");
    QQuickItem* circle = nullptr;
    for (QQuickItem* child : row(invoice)->findChildren<QQuickItem*>())
        if (child->objectName() == "completionButton") circle = child;
    click(circle);
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(invoice));
    advance(400);
    ASSERT_TRUE(row(invoice)) << "it lingers";
    EXPECT_TRUE(row(invoice)->property("isCompleted").toBool());
    EXPECT_EQ(model->route().kind(), RouteKind::agenda) << "the circle does not open the editor";

    // Once its moment is over it fades out of the list.
    time.advance(ReminderStore::kLingerDuration + std::chrono::milliseconds(100));
    QCoreApplication::processEvents();
    advance(100);
    QQuickItem* leaving = find(("agendaRow-" + invoice).toUtf8());
    ASSERT_TRUE(leaving) << "still fading";
    EXPECT_LT(leaving->opacity(), 1);
    advance(1200);
    EXPECT_FALSE(find(("agendaRow-" + invoice).toUtf8()));

    // A click on an event row opens it.
    click(row(idOf("Quarterly review")));
    EXPECT_EQ(model->route().kind(), RouteKind::editEvent);
    EXPECT_EQ(model->highlightedEventIDText(), idOf("Quarterly review"));
}

TEST_F(AgendaRowsViewTest, ScreenshotsInBothModes) {
    for (const char* mode : {"light", "dark"}) {
        defaults.setValue(QStringLiteral("panelMode"), QString::fromLatin1(mode));
        makeModel();
        showPanel({360, 760});
        // Opening the panel folds the group in and clears the highlight.
        model->toggleOverdueReminders();
        model->setHighlightedEventID(idOf("Design sync"));
        advance(600);
        ASSERT_TRUE(find(("agendaRow-" + idOf("Standup")).toUtf8()));
        screenshot(QStringLiteral("agenda-rows-%1").arg(QString::fromLatin1(mode)));
        panel.reset();
    }
}

}  // namespace
}  // namespace quillet::test
