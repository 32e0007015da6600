// The agenda list over a store whose contents come and go, on the offscreen
// platform: today shows its header and "No events" whatever the store holds
// (nothing at all, the folders that Allow has just made, or everything gone
// while the list stood far down), and a reload leaves the list on the day it
// showed. Screenshots under /tmp/panel-shots/.

#include "agenda/AgendaListModel.h"
#include "agenda/AgendaScrollCoordinator.h"
#include "app/model/AgendaFeed.h"
#include "app/panel/PanelViewFixture.h"
#include "calendar/CalendarStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

namespace quillet::test {
namespace {

class AgendaStoreViewTest : public PanelViewTest {
protected:
    AgendaFeed* feed() const { return find<AgendaFeed>("agendaFeed"); }
    QQuickItem* list() const { return find("agendaList"); }

    // The laid-out delegate of `day`'s header (kind 0), or of its "No
    // events" line (kind 1); null when there is none.
    QQuickItem* delegate(const QDateTime& day, int kind) const {
        QQuickItem* content = list()->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems()) {
            if (child->property("kind").toInt() == kind && child->property("day").toDateTime() == day &&
                child->isVisible())
                return child;
        }
        return nullptr;
    }
    // Whether the delegate lies wholly inside the list's viewport.
    bool inView(const QQuickItem* item) const {
        if (!item) return false;
        const double top = list()->property("contentY").toDouble();
        return item->y() >= top && item->y() + item->height() <= top + list()->height();
    }
    QList<QDateTime> visibleDays() const { return AgendaScroll::visibleDays(feed()->coordinator()->layout()); }

    // Twenty events on every second day of the forty before today.
    void writePastEvents() {
        for (int d = 1; d <= 40; d += 2) {
            const QDateTime start = berlin(2026, 3, 10, 9).addDays(-d);
            folder.writeEvent(work, {QStringLiteral("past%1").arg(d), QStringLiteral("Past %1").arg(d), start,
                                     start.addSecs(1800)});
        }
    }

    // Today, with nothing in it, is what the list shows: its header and its
    // "No events" line, in view.
    void expectEmptyToday(const QString& shot) {
        advance(600);
        const QDateTime today = berlin(2026, 3, 10);
        QStringList rows;
        for (const AgendaListRow& row : feed()->listModel()->rows()) rows << row.title;
        EXPECT_EQ(rows, (QStringList{QStringLiteral("Today"), QStringLiteral("No events")}));
        EXPECT_TRUE(inView(delegate(today, 0))) << "today's header";
        EXPECT_TRUE(inView(delegate(today, 1))) << "its \u201cNo events\u201d";
        screenshot(shot);
    }
};

TEST_F(AgendaStoreViewTest, AStoreWithoutItemsShowsTodayWithNoEvents) {
    makeModel();
    showPanel();
    expectEmptyToday(QStringLiteral("empty-store"));
}

TEST_F(AgendaStoreViewTest, TheFoldersThatAllowMadeShowTodayWithNoEvents) {
    connection = StoreFolder(privateRoot() + QStringLiteral("/new/calendars")).open(false);
    makeModel();
    showPanel();
    ASSERT_TRUE(find("accessPrompt")->isVisible());
    QQuickItem* button = find("promptButton");
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, 10)).toPoint());
    ASSERT_TRUE(waitFor([&] { return model->store().access() == CalendarAccess::granted; }));
    settleStore();
    expectEmptyToday(QStringLiteral("empty-store-allowed"));
}

// The list stood far down (today under forty days of events) when the store
// went away; the prompt took its place, and after Allow the list, now much
// shorter, begins far down too.
TEST_F(AgendaStoreViewTest, AStoreEmptiedWhileTheListStoodFarDownShowsTodayAfterAllow) {
    writePastEvents();
    makeModel();
    showPanel();
    ASSERT_GT(list()->property("contentY").toDouble(), 1000);
    ASSERT_TRUE(QDir(folder.root()).removeRecursively());
    settleStore();
    advance(600);
    ASSERT_TRUE(find("accessPrompt")->isVisible());

    bool answered = false;
    model->store().requestAccess([&] { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    settleStore();
    expectEmptyToday(QStringLiteral("empty-store-after-removal"));
}

TEST_F(AgendaStoreViewTest, EveryItemRemovedWhileTheListStoodFarDownLeavesTodayWithNoEvents) {
    writePastEvents();
    makeModel();
    showPanel();
    for (int d = 1; d <= 40; d += 2) folder.remove(work, QStringLiteral("past%1").arg(d));
    settleStore();
    expectEmptyToday(QStringLiteral("empty-store-emptied"));
}

// The store read while the list showed today alone (a fresh start, or the
// store coming back): the days that come in above today leave it in view,
// rather than the first day loaded.
TEST_F(AgendaStoreViewTest, AReloadLeavesTheListOnTheDayItShowed) {
    const QDateTime today = berlin(2026, 3, 10);
    makeModel();
    showPanel();
    ASSERT_EQ(visibleDays(), QList<QDateTime>{today});

    writePastEvents();
    settleStore();
    advance(600);
    EXPECT_EQ(visibleDays(), QList<QDateTime>{today});
    EXPECT_TRUE(inView(delegate(today, 0)));
    EXPECT_EQ(model->selectedDate(), today);
    screenshot(QStringLiteral("reload-keeps-today"));

    // A day further on at the top, and an event comes in on the day just
    // before it.
    const QDateTime later = berlin(2026, 3, 20);
    model->setSelectedDate(later);
    model->setPickedDay(later);
    model->scrollTo(later, false);
    advance(600);
    ASSERT_EQ(visibleDays().value(0), later);
    folder.writeEvent(work, {QStringLiteral("eve"), QStringLiteral("The day before"), berlin(2026, 3, 19, 18),
                             berlin(2026, 3, 19, 19)});
    settleStore();
    advance(600);
    EXPECT_EQ(visibleDays().value(0), later);
    EXPECT_EQ(model->selectedDate(), later);
}

}  // namespace
}  // namespace quillet::test
