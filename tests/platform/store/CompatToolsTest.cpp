// The harness that runs khal and todoman: what it reads from them is what
// they wrote, in the zone it gave them.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/store/support/CompatTools.h"
#include "support/TestEnvironment.h"

namespace quillet::test {
namespace {

TEST(StoreWriteCompatTools, KhalCreatesAndListsInTheGivenZone) {
    ASSERT_TRUE(CompatTools::khalInstalled()) << "khal is part of the build dependencies";
    const QString folder = storeRoot() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(folder));
    CompatTools tools(QStringLiteral("America/New_York"));
    tools.addCalendar(QStringLiteral("work"), folder);

    ASSERT_TRUE(tools.runKhal({QStringLiteral("new"), QStringLiteral("2024-03-05"), QStringLiteral("10:00"),
                               QStringLiteral("11:30"), QStringLiteral("Standup")})
                    .ok());
    ASSERT_TRUE(tools.runKhal({QStringLiteral("new"), QStringLiteral("2024-03-06"), QStringLiteral("2024-03-07"),
                               QStringLiteral("Offsite")})
                    .ok());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files).size(), 2);

    const QList<KhalEvent> events = tools.khalList(QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].start, QStringLiteral("2024-03-05T10:00"));
    EXPECT_EQ(events[0].end, QStringLiteral("2024-03-05T11:30"));
    EXPECT_FALSE(events[0].allDay);
    EXPECT_EQ(events[0].title, QStringLiteral("Standup"));
    EXPECT_FALSE(events[0].uid.isEmpty());
    // Shown once although it covers two days; the end is its last day.
    EXPECT_EQ(events[1], (KhalEvent{QStringLiteral("2024-03-06"), QStringLiteral("2024-03-07"), true, events[1].uid,
                                    QStringLiteral("Offsite")}));
    EXPECT_EQ(tools.khalTime(QDateTime(QDate(2024, 3, 5), QTime(15, 0), Qt::UTC)), QStringLiteral("2024-03-05T10:00"));
}

TEST(StoreWriteCompatTools, TodomanCreatesAndListsTasks) {
    ASSERT_TRUE(CompatTools::todomanInstalled()) << "todoman is part of the build dependencies";
    const QString folder = storeRoot() + QStringLiteral("/tasks");
    ASSERT_TRUE(QDir().mkpath(folder));
    CompatTools tools;
    tools.setTaskLists(storeRoot() + QStringLiteral("/*"));

    ASSERT_TRUE(tools.runTodoman({QStringLiteral("new"), QStringLiteral("-l"), QStringLiteral("tasks"),
                                  QStringLiteral("-d"), QStringLiteral("2024-03-05 13:05"), QStringLiteral("Buy milk")})
                    .ok());
    ASSERT_TRUE(tools.runTodoman({QStringLiteral("new"), QStringLiteral("-l"), QStringLiteral("tasks"),
                                  QStringLiteral("Undated")})
                    .ok());
    const QList<TodoEntry> tasks = tools.todomanList();
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].summary, QStringLiteral("Buy milk"));
    EXPECT_EQ(tasks[0].list, QStringLiteral("tasks"));
    EXPECT_EQ(tasks[0].due, QDateTime(QDate(2024, 3, 5), QTime(12, 5), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(tasks[1].summary, QStringLiteral("Undated"));
    EXPECT_FALSE(tasks[1].due.has_value());
}

}  // namespace
}  // namespace quillet::test
