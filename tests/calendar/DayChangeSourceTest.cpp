// The day-change source on a fake clock: one report per change of the local
// day, at local midnight, through summer-time changes, sleep, clock changes
// and zone changes.

#include "calendar/DayChangeSource.h"

#include "calendar/StoreFolder.h"
#include "platform/app/FakeTime.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <chrono>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;

// Counts reports and notes the wall time of each.
struct Reports {
    // The handler keeps `this` and a reference to the clock, so the object must stay where it was
    // built and the clock must outlive it. The tests declare the clock, the source and then this,
    // which destroys them in the opposite order.
    explicit Reports(DayChangeSource& source, const Clock& clock) {
        QObject::connect(&source, &DayChangeSource::dayChanged, [this, &clock] { times.append(clock.now()); });
    }
    // The size tells how many reports came, the values when they came, so a late or doubled report
    // shows up in one comparison.
    QList<QDateTime> times;
};

class DayChangeSourceTest : public testing::Test {
protected:
    // Some tests below move to another zone. Putting the test zone back after each one keeps the
    // Berlin times of the others valid.
    void TearDown() override { test::restoreTestZone(); }
};

// An empty `reports` list means that the day must not change within `advance`.
struct MidnightCase {
    const char* name;
    QDateTime start;
    std::chrono::milliseconds advance;
    QList<QDateTime> reports;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of MidnightCase.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const MidnightCase& c, std::ostream* os) { *os << c.name; }

class DayChangeMidnights : public DayChangeSourceTest, public testing::WithParamInterface<MidnightCase> {};

TEST_P(DayChangeMidnights, ReportsEachMidnightOnceWhenItComes) {
    const MidnightCase& c = GetParam();
    FakeTime time(c.start);
    DayChangeSource source(time);
    Reports reports(source, time);
    time.advance(c.advance);
    EXPECT_EQ(reports.times, c.reports);
}

// Midnight itself counts as reached: 23:58 plus two minutes reports, plus one does not. The summer
// and winter rows first spend an hour to reach midnight and then cross a day of 23 or 25 hours; a
// source that waited a fixed 24 hours would miss these. The names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DayChangeMidnights,
    testing::Values(
        MidnightCase{"NoMidnightYet", berlin(2026, 3, 10, 23, 58), 1min, {}},
        MidnightCase{"OneMidnight", berlin(2026, 3, 10, 23, 58), 2min, {berlin(2026, 3, 11)}},
        MidnightCase{"ThreeMidnights", berlin(2026, 3, 10, 12), 72h,
                     {berlin(2026, 3, 11), berlin(2026, 3, 12), berlin(2026, 3, 13)}},
        // 29 March 2026 has 23 hours, 25 October 2026 has 25.
        MidnightCase{"ShortDayOfSummerTime", berlin(2026, 3, 28, 23), 1h + 23h,
                     {berlin(2026, 3, 29), berlin(2026, 3, 30)}},
        MidnightCase{"ShortDayNotOverYet", berlin(2026, 3, 28, 23), 1h + 22h + 59min, {berlin(2026, 3, 29)}},
        MidnightCase{"LongDayOfWinterTime", berlin(2026, 10, 24, 23), 1h + 25h,
                     {berlin(2026, 10, 25), berlin(2026, 10, 26)}},
        MidnightCase{"LongDayNotOverYet", berlin(2026, 10, 24, 23), 1h + 24h + 59min, {berlin(2026, 10, 25)}}),
    [](const testing::TestParamInfo<MidnightCase>& info) { return std::string(info.param.name); });

TEST_F(DayChangeSourceTest, ASleepOverMidnightIsReportedOnceOnWaking) {
    FakeTime time(berlin(2026, 3, 10, 22));
    DayChangeSource source(time);
    Reports reports(source, time);
    time.sleep(4h);  // the wait fires on waking, then the wake-up notice comes
    // 22:00 plus four hours is 02:00, the time of waking, not the midnight slept through. Two
    // triggers arrive then, and the second must find the day already reported.
    EXPECT_EQ(reports.times, QList<QDateTime>{berlin(2026, 3, 11, 2)});
    EXPECT_EQ(source.today(), (format::CivilDate{2026, 3, 11}));
    EXPECT_EQ(source.nextMidnight(), berlin(2026, 3, 12));
    // From 02:00, 22 hours lead exactly to the next midnight, which shows that the wait was set
    // anew after the sleep.
    time.advance(22h);
    EXPECT_EQ(reports.times.size(), 2);
}

TEST_F(DayChangeSourceTest, ASleepOverSeveralMidnightsIsOneChange) {
    FakeTime time(berlin(2026, 3, 10, 22));
    DayChangeSource source(time);
    Reports reports(source, time);
    time.sleep(3 * 24h);
    // Three midnights pass before 22:00 on the 13th, but the sleeper sees one jump from the 10th
    // to the 13th.
    EXPECT_EQ(reports.times, QList<QDateTime>{berlin(2026, 3, 13, 22)});
    EXPECT_EQ(source.nextMidnight(), berlin(2026, 3, 14));
}

TEST_F(DayChangeSourceTest, SettingTheClockReportsOnlyWhenTheDayChanges) {
    FakeTime time(berlin(2026, 3, 10, 10));
    DayChangeSource source(time);
    Reports reports(source, time);
    time.setNow(berlin(2026, 3, 10, 18));
    EXPECT_TRUE(reports.times.isEmpty());
    time.setNow(berlin(2026, 3, 9, 23, 59));  // set back over midnight: the day changed
    EXPECT_EQ(reports.times.size(), 1);
    EXPECT_EQ(source.today(), (format::CivilDate{2026, 3, 9}));
    // From 23:59 one minute reaches the 10th again. A day reported or seen before is reported
    // anew, because the source compares with the current day and not with the latest one seen.
    time.advance(1min);
    EXPECT_EQ(reports.times.size(), 2);
    EXPECT_EQ(source.today(), (format::CivilDate{2026, 3, 10}));
}

TEST_F(DayChangeSourceTest, AZoneChangeJudgesTheDayAndTheNextMidnightInTheNewZone) {
    // 00:30 on 11 March in Berlin is 19:30 on 10 March in New York.
    FakeTime time(berlin(2026, 3, 11, 0, 30));
    DayChangeSource source(time);
    Reports reports(source, time);
    int moved = 0;
    QObject::connect(&source, &DayChangeSource::dayBoundariesChanged, [&] { ++moved; });
    time.changeTimeZone("America/New_York");
    const QTimeZone newYork("America/New_York");
    EXPECT_EQ(reports.times.size(), 1);
    EXPECT_EQ(moved, 0) << "reported as a day change only";
    EXPECT_EQ(source.today(), (format::CivilDate{2026, 3, 10}));
    EXPECT_EQ(source.nextMidnight(), QDateTime(QDate(2026, 3, 11), QTime(0, 0), newYork));
    // From 19:30 this leads to 23:59 in New York. A wait still set for Berlin's midnight would not
    // fit the two checks around this minute.
    time.advance(4h + 29min);
    EXPECT_EQ(reports.times.size(), 1);
    time.advance(1min);
    ASSERT_EQ(reports.times.size(), 2);
    EXPECT_EQ(reports.times.last(), QDateTime(QDate(2026, 3, 11), QTime(0, 0), newYork));
}

TEST_F(DayChangeSourceTest, AZoneChangeWithinTheDayMovesOnlyItsBoundaries) {
    FakeTime time(berlin(2026, 3, 10, 12));
    DayChangeSource source(time);
    Reports reports(source, time);
    int moved = 0;
    QObject::connect(&source, &DayChangeSource::dayBoundariesChanged, [&] { ++moved; });
    time.changeTimeZone("Europe/London");
    EXPECT_TRUE(reports.times.isEmpty());
    // Noon in Berlin is 11:00 in London, still 10 March. Midnight now comes an hour later, which
    // is what the boundary signal announces.
    EXPECT_EQ(moved, 1);
    time.setNow(time.now().addSecs(60));  // a clock change alone moves nothing
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(source.nextMidnight(), QDateTime(QDate(2026, 3, 11), QTime(0, 0), QTimeZone("Europe/London")));
}

TEST_F(DayChangeSourceTest, AGoneSourceLeavesNoWaitBehind) {
    FakeTime time(berlin(2026, 3, 10, 12));
    // Measured first so that the checks count the source's own wait alone. One wait exists while
    // the source lives, and its destructor must take it back, or the clock would later call into a
    // destroyed object.
    const int before = time.pendingCount();
    {
        DayChangeSource source(time);
        EXPECT_EQ(time.pendingCount(), before + 1);
    }
    EXPECT_EQ(time.pendingCount(), before);
}

}  // namespace
}  // namespace quillet
