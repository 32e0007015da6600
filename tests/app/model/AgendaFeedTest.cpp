// The panel's agenda feed without a view: the list model follows the app
// model by identity, and the scroll coordinator is wired both ways.

#include "agenda/AgendaListModel.h"
#include "agenda/AgendaScrollCoordinator.h"
#include "app/model/AgendaFeed.h"
#include "app/model/AppModelFixture.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "kit/MotionSingleton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>

using namespace std::chrono_literals;

namespace quillet::test {
namespace {

class AgendaFeedTest : public AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
        folder.writeEvent(work, {"lunch", "Lunch", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
        folder.writeEvent(work, {"review", "Review", berlin(2026, 3, 12, 15), berlin(2026, 3, 12, 16)});
        makeModel();
        feed.setAppModel(model.get());
    }
    void TearDown() override { feed.setAppModel(nullptr); }

    QStringList titles() const {
        QStringList list;
        for (const AgendaListRow& row : feed.listModel()->rows()) list << row.title;
        return list;
    }

    AgendaFeed feed;
};

TEST_F(AgendaFeedTest, TheListHoldsTheModelsDays) {
    ASSERT_NE(feed.listModel(), nullptr);
    ASSERT_NE(feed.coordinator(), nullptr);
    const QStringList rows = titles();
    EXPECT_TRUE(rows.contains(QStringLiteral("Standup")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Review")));
    EXPECT_LT(rows.indexOf(QStringLiteral("Standup")), rows.indexOf(QStringLiteral("Review")));

    feed.setAppModel(nullptr);
    EXPECT_EQ(feed.listModel(), nullptr);
    EXPECT_EQ(feed.coordinator(), nullptr);
}

// A clock tick and a store change become a few row changes; the list is
// never reset. Several changes in one turn are built once.
TEST_F(AgendaFeedTest, ChangesArriveByIdentityWithoutAReset) {
    AgendaListModel& list = *feed.listModel();
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);

    time.advance(60s);  // the minute clock ticks
    settle();
    folder.writeEvent(work, {"coffee", "Coffee", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 15, 30)});
    reload();
    settle();
    EXPECT_TRUE(titles().contains(QStringLiteral("Coffee")));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
}

// The changes that come with a newly picked day show without animation;
// the next ones animate again.
TEST_F(AgendaFeedTest, ThePickedDaysChangesDoNotAnimate) {
    AgendaListModel& list = *feed.listModel();
    EXPECT_TRUE(list.animatesChanges());
    model->setPickedDay(berlin(2026, 3, 12));
    settle();
    EXPECT_FALSE(list.animatesChanges());

    folder.writeEvent(work, {"coffee", "Coffee", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 15, 30)});
    reload();
    settle();
    EXPECT_TRUE(titles().contains(QStringLiteral("Coffee")));
    EXPECT_TRUE(list.animatesChanges());
}

// Nor do the changes of a reset made without animation, which the list
// takes on the next turn.
TEST_F(AgendaFeedTest, ChangesMadeWithoutAnimationDoNotAnimate) {
    AgendaListModel& list = *feed.listModel();
    ASSERT_TRUE(list.animatesChanges());
    MotionSingleton::instance()->withoutAnimation([&] { time.advance(60s); });  // the minute clock ticks
    settle();
    EXPECT_FALSE(list.animatesChanges());

    time.advance(60s);
    settle();
    EXPECT_TRUE(list.animatesChanges());
}

// The list draws the reminder store's completed reminders as completed
// while they linger, without a view or its actions in between.
TEST_F(AgendaFeedTest, TheListDrawsTheStoresCompletedReminders) {
    AgendaListModel& list = *feed.listModel();
    EXPECT_TRUE(list.completedIDs().isEmpty());
    ReminderStore& reminders = model->store().reminders();
    reminders.setCompletedIDs({QStringLiteral("list/Pay rent")});
    EXPECT_EQ(list.completedIDs(), QSet<QString>{QStringLiteral("list/Pay rent")});

    // A feed built later starts from the store's set.
    AgendaFeed late;
    late.setAppModel(model.get());
    EXPECT_EQ(late.listModel()->completedIDs(), QSet<QString>{QStringLiteral("list/Pay rent")});
    late.setAppModel(nullptr);

    reminders.setCompletedIDs({});
    EXPECT_TRUE(list.completedIDs().isEmpty());
}

// While the feed is not active (the panel is closed) a clock tick and a
// store change only mark the list out of date: its rows stay as they were
// drawn and no row is built; once active it is brought up to date once.
TEST_F(AgendaFeedTest, AnInactiveListWaitsUntilItIsActive) {
    AgendaListModel& list = *feed.listModel();
    const auto lunchSubtitle = [&] {
        for (const AgendaListRow& row : list.rows())
            if (row.title == QStringLiteral("Lunch")) return row.subtitle;
        return QStringLiteral("missing");
    };
    EXPECT_EQ(lunchSubtitle(), QString());  // 10:00, lunch at 12:00

    QSignalSpy activeChanges(&feed, &AgendaFeed::activeChanged);
    feed.setActive(false);
    EXPECT_EQ(activeChanges.count(), 1);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    const auto signalled = [&] {
        return changes.count() + inserts.count() + removals.count() + moves.count() + resets.count();
    };

    time.advance(70min);  // the minute clock ticks: lunch is in 50 minutes
    settle();
    ASSERT_EQ(model->now(), berlin(2026, 3, 10, 11, 10));
    folder.writeEvent(work, {"coffee", "Coffee", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 15, 30)});
    reload();
    settle();
    EXPECT_EQ(signalled(), 0);
    EXPECT_EQ(lunchSubtitle(), QString()) << "drawn as it was";
    EXPECT_FALSE(titles().contains(QStringLiteral("Coffee")));

    feed.setActive(true);
    settle();
    EXPECT_EQ(lunchSubtitle(), QStringLiteral("In 50 min"));
    EXPECT_TRUE(titles().contains(QStringLiteral("Coffee")));
    EXPECT_EQ(inserts.count(), 1) << "one insert, for the coffee";
    EXPECT_EQ(resets.count(), 0);
}

// A scroll request needs the rows of its day even while the list waits.
TEST_F(AgendaFeedTest, AScrollBringsAnInactiveListUpToDate) {
    feed.setActive(false);
    folder.writeEvent(work, {"coffee", "Coffee", berlin(2026, 3, 12, 15), berlin(2026, 3, 12, 15, 30)});
    reload();
    settle();
    EXPECT_FALSE(titles().contains(QStringLiteral("Coffee")));
    model->scrollTo(berlin(2026, 3, 12), false);
    EXPECT_TRUE(titles().contains(QStringLiteral("Coffee")));
}

TEST_F(AgendaFeedTest, TheCoordinatorAndTheModelTalkBothWays) {
    AgendaScrollCoordinator& scroller = *feed.coordinator();
    QSignalSpy jumps(&scroller, &AgendaScrollCoordinator::positionAtDay);

    // A request of the model reaches the coordinator, which finishes it.
    model->goToToday(true);
    ASSERT_TRUE(model->scrollRequest().has_value());
    settle();
    EXPECT_FALSE(model->scrollRequest().has_value());
    ASSERT_FALSE(jumps.isEmpty());
    EXPECT_EQ(jumps.last().at(0).toDateTime(), berlin(2026, 3, 10));

    // The user's scrolling moves the selected day and the month.
    emit scroller.didScroll(berlin(2026, 4, 2));
    EXPECT_EQ(model->selectedDate(), berlin(2026, 4, 2));
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 4, 1));

    // Opening the panel shows the list on the selected day.
    jumps.clear();
    model->panelDidOpen();
    settle();
    ASSERT_FALSE(jumps.isEmpty());
    EXPECT_EQ(jumps.first().at(0).toDateTime(), berlin(2026, 3, 10));
}

}  // namespace
}  // namespace quillet::test
