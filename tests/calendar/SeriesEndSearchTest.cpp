// The series-end search over real store folders: which saves get a
// snapshot, what makes two snapshots differ, and the search's windows,
// horizon limit and quiet years.

#include "calendar/SeriesEndSearch.h"

#include "calendar/EventReader.h"
#include "calendar/StoreFolder.h"
#include "calendar/WriteFixtures.h"
#include "platform/format/CalendarContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QThread>

namespace quillet {
namespace {

using store::RecurrenceRule;
using test::vevent;
using test::writeRawItem;

// Serves as the folder name of the collection and also as the calendar's ID in queries and
// snapshots.
const QString kWork = QStringLiteral("Work");
const QTimeZone kUtc = QTimeZone::utc();

// The default of 09:00 is the time at which the test series start, so most expected dates need
// only the day.
QDateTime utc(int year, int month, int day, int hour = 9) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), kUtc);
}

// Deliberately not the zone of the series, which are written in UTC. A snapshot that took the
// user's zone by mistake would show it.
format::CalendarContext userCalendar() { return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US")); }

// Ten Mondays from 5 January 2026 at 09:00 UTC: the last is 9 March.
const QString kWeeklyTen = QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=10\r\n");

// Gives each test a store folder with one event collection and a connection to it. The usual path
// is `writeSeries`, then `searchFor` to build the snapshot as a save would, then `run`. Tests may
// alter the store or the snapshot between the last two steps to see how the search copes.
class SeriesEndSearchTest : public test::StoreTest {
protected:
    // The collection is created before the connection is opened, so the calendar is there from the
    // first read.
    void SetUp() override {
        folder.collection(kWork, QStringLiteral("events"));
        connection = folder.open(false);
    }

    // `extra` holds property lines inside the main event, such as RRULE or EXDATE, and each must
    // end in CRLF. `overrides` holds whole VEVENT blocks that follow it under the same UID.
    // Writing a UID a second time stands for an edit made elsewhere.
    void writeSeries(const QString& uid, const QString& extra, const QString& overrides = {}) {
        writeRawItem(folder, kWork, uid, vevent(uid, QStringLiteral("Series"), utc(2026, 1, 5), extra) + overrides);
        connection->reset();
    }

    // Builds the snapshot for the occurrence that starts at the given time. An empty result
    // normally means that `make` refused. A missing occurrence also returns empty but fails the
    // test as well, so a wrong date can't pass for a refusal.
    std::optional<SeriesEndSearch> searchFor(const QString& uid, const QDateTime& start) {
        connection->reset();
        const std::optional<store::StoreEvent> occurrence = test::occurrence(*connection, kWork, uid, start);
        // EXPECT and not ASSERT, because ASSERT returns without a value and works only in void
        // functions. The early return below does the stopping.
        EXPECT_TRUE(occurrence.has_value()) << "no occurrence at " << start.toString(Qt::ISODate).toStdString();
        if (!occurrence) return std::nullopt;
        // Stays empty when the lookup fails, and `make` is given that empty value to judge.
        std::optional<store::StoreEvent> first;
        if (auto item = connection->item(occurrence->calendarItemIdentifier())) {
            // std::get throws if the item is some other kind than an event.
            first = std::get<store::StoreEvent>(*item);
        }
        return SeriesEndSearch::make(*occurrence, first, userCalendar());
    }

    // Searches directly on the test's own thread and connection; only the last test goes through
    // the reader.
    CalendarResult<EventFields::SeriesEnd> run(const SeriesEndSearch& search, const CancelFlag& cancel = {}) {
        return findSeriesEnd(*connection, search, cancel);
    }
};

// ---- building a snapshot --------------------------------------------------------------

TEST_F(SeriesEndSearchTest, OnlyALaterOccurrenceOfACountedSeriesGetsASearch) {
    // Three repeating series with the same start and one single event. The until series ends on 9
    // March, the very date of the counted one's tenth occurrence, so it is the COUNT and not the
    // length that decides.
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    writeSeries(QStringLiteral("endless"), QStringLiteral("RRULE:FREQ=WEEKLY\r\n"));
    writeSeries(QStringLiteral("until"), QStringLiteral("RRULE:FREQ=WEEKLY;UNTIL=20260309T090000Z\r\n"));
    writeRawItem(folder, kWork, QStringLiteral("single"), vevent(QStringLiteral("single"), QStringLiteral("Once"), utc(2026, 1, 26)));

    // Saving from the first occurrence needs no search. 26 January, used below, is the fourth: 5,
    // 12, 19, 26.
    EXPECT_FALSE(searchFor(QStringLiteral("counted"), utc(2026, 1, 5))) << "the first occurrence";
    EXPECT_FALSE(searchFor(QStringLiteral("endless"), utc(2026, 1, 26)));
    EXPECT_FALSE(searchFor(QStringLiteral("until"), utc(2026, 1, 26)));
    EXPECT_FALSE(searchFor(QStringLiteral("single"), utc(2026, 1, 26)));

    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->calendarID, kWork);
    // The series ID joins calendar and UID, which keeps equal UIDs in two calendars apart.
    EXPECT_EQ(search->seriesID, kWork + QStringLiteral("/counted"));
    EXPECT_EQ(search->count, 10);
    EXPECT_EQ(search->first, utc(2026, 1, 5));
    EXPECT_EQ(search->thisOccurrence, utc(2026, 1, 26));
    // One week more than the count needs: 7 × (10 + 1) = 77 days, which is 23 March, while the
    // tenth occurrence falls on day 63.
    EXPECT_EQ(search->horizon, utc(2026, 1, 5).addDays(77));
    EXPECT_EQ(search->quietYears, 12);
    // The user's calendar passed in was Berlin, so this shows that the snapshot replaced its zone.
    EXPECT_EQ(search->calendar.timeZoneId(), u"UTC") << "the series' own zone";
    EXPECT_TRUE(search->calendar.isGregorian());
    ASSERT_EQ(search->rules.size(), 1u);
    EXPECT_EQ(search->rules.front().count, 10);

    // Without the first event there is nothing to search from.
    const std::optional<store::StoreEvent> later =
        test::occurrence(*connection, kWork, QStringLiteral("counted"), utc(2026, 1, 26));
    // The occurrence is a good one, so the refusal below can only come from the missing first
    // event.
    ASSERT_TRUE(later);
    EXPECT_FALSE(SeriesEndSearch::make(*later, std::nullopt, userCalendar()));
}

TEST_F(SeriesEndSearchTest, QuietYearsGrowWithLongIntervals) {
    // The expected values are three times the interval in years, but at least 12. Every 60 months
    // is 5 years and gives 15, while 48 months gives exactly 12. A fixed limit would be too short
    // for rare series, whose normal gaps could look like the end.
    const struct {
        const char* rule;
        int quietYears;
    } cases[] = {
        {"FREQ=DAILY;COUNT=5", 12},         {"FREQ=WEEKLY;INTERVAL=9;COUNT=5", 12},
        {"FREQ=MONTHLY;INTERVAL=48;COUNT=5", 12}, {"FREQ=MONTHLY;INTERVAL=60;COUNT=5", 15},
        {"FREQ=YEARLY;INTERVAL=4;COUNT=5", 12},   {"FREQ=YEARLY;INTERVAL=5;COUNT=5", 15},
        {"FREQ=YEARLY;INTERVAL=10;COUNT=5", 30},
    };
    // One series per rule, saved from its second occurrence.
    int n = 0;
    // Each rule gets its own UID, so the series from earlier rounds stay in the store and turn up
    // in later queries too.
    for (const auto& c : cases) {
        const QString uid = QStringLiteral("s%1").arg(++n);
        writeSeries(uid, QStringLiteral("RRULE:%1\r\n").arg(QString::fromUtf8(c.rule)));
        connection->reset();
        // The window must hold the second occurrence of the rarest rule, which repeats every ten
        // years and comes next in 2036.
        std::vector<store::StoreEvent> all =
            connection->events(store::EventQuery{utc(2026, 1, 5), utc(2100, 1, 1), QSet<QString>{kWork}});
        std::optional<store::StoreEvent> second;
        for (const store::StoreEvent& e : all) {
            // Compares the UID to skip the other series, and the start to skip this one's first
            // occurrence, for which `make` gives no search.
            if (e.location().uid == uid && e.start() > utc(2026, 1, 5)) {
                second = e;
                break;
            }
        }
        ASSERT_TRUE(second) << c.rule;
        const auto item = connection->item(second->calendarItemIdentifier());
        ASSERT_TRUE(item);
        const std::optional<SeriesEndSearch> search =
            SeriesEndSearch::make(*second, std::get<store::StoreEvent>(*item), userCalendar());
        // Must stop here on failure, since the next line dereferences the result.
        ASSERT_TRUE(search) << c.rule;
        EXPECT_EQ(search->quietYears, c.quietYears) << c.rule;
    }
}

TEST_F(SeriesEndSearchTest, SnapshotsCompareRulesAsSetsAndNoticeChanges) {
    // Two rules that list the same weekdays and month days in a different order must give equal
    // snapshots. Otherwise a mere reordering would look like a change to the series.
    RecurrenceRule a;
    a.frequency = RecurrenceRule::Frequency::Weekly;
    a.daysOfTheWeek = std::vector<store::RecurrenceDayOfWeek>{{4, 0}, {2, 1}, {2, 0}};
    a.daysOfTheMonth = std::vector<int>{15, 1};
    a.recurrenceEnd = store::RecurrenceEnd{10, {}, false};
    RecurrenceRule b = a;
    b.daysOfTheWeek = std::vector<store::RecurrenceDayOfWeek>{{2, 0}, {4, 0}, {2, 1}};
    b.daysOfTheMonth = std::vector<int>{1, 15};
    EXPECT_EQ(SeriesEndSearch::Rule::fromRule(a), SeriesEndSearch::Rule::fromRule(b));
    const SeriesEndSearch::Rule snapshot = SeriesEndSearch::Rule::fromRule(a);
    // Sorted by weekday first and then by week number, so {2, 0} comes before {2, 1} and both
    // before {4, 0}.
    EXPECT_EQ(snapshot.weekdays, (std::vector<SeriesEndSearch::Rule::Weekday>{{2, 0}, {2, 1}, {4, 0}}));
    EXPECT_EQ(snapshot.count, 10);
    EXPECT_EQ(snapshot.end, std::nullopt);
    // An end by date keeps its count of 0 in the snapshot. That is distinct from a rule with no
    // end, where the count is empty, as the reset below shows.
    b.recurrenceEnd = store::RecurrenceEnd{0, utc(2026, 6, 1), false};
    EXPECT_NE(SeriesEndSearch::Rule::fromRule(a), SeriesEndSearch::Rule::fromRule(b));
    EXPECT_EQ(SeriesEndSearch::Rule::fromRule(b).count, 0);
    EXPECT_EQ(SeriesEndSearch::Rule::fromRule(b).end, utc(2026, 6, 1));
    b.recurrenceEnd.reset();
    EXPECT_EQ(SeriesEndSearch::Rule::fromRule(b).count, std::nullopt);

    // Another program edits the series: its modification date differs.
    writeSeries(QStringLiteral("counted"), kWeeklyTen + QStringLiteral("LAST-MODIFIED:20260101T000000Z\r\n"));
    const std::optional<SeriesEndSearch> before = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(before);
    // Both snapshots come from separate reads of the store, so equality has to rest on their
    // contents.
    EXPECT_EQ(searchFor(QStringLiteral("counted"), utc(2026, 1, 26)), before) << "nothing changed";
    // The rule and dates are the same as before and only LAST-MODIFIED moves by a day. The
    // snapshots must differ all the same, because other fields of the event may have changed with
    // it.
    writeSeries(QStringLiteral("counted"), kWeeklyTen + QStringLiteral("LAST-MODIFIED:20260102T000000Z\r\n"));
    const std::optional<SeriesEndSearch> after = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_NE(after->firstModified, before->firstModified);
}

// ---- the search -------------------------------------------------------------------------

TEST_F(SeriesEndSearchTest, FindsTheLastOfAllOccurrences) {
    // The plain case: all ten occurrences exist. The last is 5 January plus 9 × 7 = 63 days, 9
    // March, and `slot` is the occurrence that the search was made from.
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    const auto end = run(*search);
    ASSERT_TRUE(end.has_value()) << errorDescription(end.error()).toStdString();
    EXPECT_EQ(end->last, utc(2026, 3, 9));
    EXPECT_EQ(end->slot, utc(2026, 1, 26));
}

TEST_F(SeriesEndSearchTest, WithAHorizonDeletedLastOccurrencesGiveTheLatestLeft) {
    // The ninth and tenth dates are excluded, so only eight occurrences are left and the count of
    // 10 can't be reached. The horizon on 23 March settles it: nothing of the series can come
    // later, so the eighth, 23 February, is the answer.
    writeSeries(QStringLiteral("counted"), kWeeklyTen + QStringLiteral("EXDATE:20260302T090000Z,20260309T090000Z\r\n"));
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    // Checks the horizon as well, since the expected result depends on having one. Without it,
    // missing occurrences end in an error, as the next test shows.
    ASSERT_TRUE(search && search->horizon);
    const auto end = run(*search);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->last, utc(2026, 2, 23));
}

TEST_F(SeriesEndSearchTest, WithoutAHorizonMissingOccurrencesEndInQuietYears) {
    // First Monday of the month, six times; all after February are gone.
    writeSeries(QStringLiteral("positions"), QStringLiteral("RRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=1;COUNT=6\r\n"
                                                            "EXDATE:20260302T090000Z,20260406T090000Z,"
                                                            "20260504T090000Z,20260601T090000Z\r\n"));
    // BYSETPOS gives the rule set positions, for which no horizon can be worked out. January and
    // February are the only two of six occurrences left.
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("positions"), utc(2026, 2, 2));
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->horizon);
    const auto end = run(*search);
    // The search can't tell whether more occurrences lie further on, so it must report failure
    // instead of offering 2 February as the end.
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(errorDescription(end.error()), u"Its last occurrence couldn’t be found. Change the repeat in Calendar.");
}

TEST_F(SeriesEndSearchTest, OtherSeriesOnTheSameDatesNeverCount) {
    // The twin has the same rule and start but keeps its occurrence on 9 March. If the search
    // matched by date alone, it would answer 9 March; the right answer is 2 March, the last one
    // left in the counted series.
    writeSeries(QStringLiteral("counted"), kWeeklyTen + QStringLiteral("EXDATE:20260309T090000Z\r\n"));
    writeSeries(QStringLiteral("twin"), kWeeklyTen);
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    const auto end = run(*search);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->last, utc(2026, 3, 2));
}

TEST_F(SeriesEndSearchTest, AMovedOccurrenceCountsWhereTheSeriesPutIt) {
    // The last occurrence was moved two weeks later.
    writeSeries(QStringLiteral("counted"), kWeeklyTen,
                QStringLiteral("BEGIN:VEVENT\r\nUID:counted\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Moved\r\n"
                               "RECURRENCE-ID:20260309T090000Z\r\nDTSTART:20260323T090000Z\r\n"
                               "DTEND:20260323T100000Z\r\nEND:VEVENT\r\n"));
    // The override's RECURRENCE-ID names the original date, 9 March, while its DTSTART is 23
    // March. The end of the series follows the original date, so the move must not push it later.
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    const auto end = run(*search);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->last, utc(2026, 3, 9));
}

TEST_F(SeriesEndSearchTest, TheSavedOccurrenceCountsOnce) {
    // The snapshot is changed by hand after it is built, to a state that the store's data wouldn't
    // produce.
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    // Saved from an occurrence the store no longer returns: it still counts,
    // and makes the eleventh date of an eleven-count search.
    search->thisOccurrence = utc(2026, 1, 27);
    // The store returns ten dates and the saved one on 27 January makes eleven. With the horizon
    // removed, reaching the count is the way to succeed: if the saved date were left out, the
    // search would stop at ten and run into the quiet years.
    search->count = 11;
    search->horizon.reset();
    const auto end = run(*search);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->last, utc(2026, 3, 9));
    // The slot is the saved date itself, even though no stored occurrence starts then.
    EXPECT_EQ(end->slot, utc(2026, 1, 27));
}

TEST_F(SeriesEndSearchTest, AGoneCalendarFailsBeforeAnyWindow) {
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    // The folder goes after the snapshot is built, as when another program deletes the calendar
    // between the save and the search.
    ASSERT_TRUE(QDir(folder.root() + u'/' + kWork).removeRecursively());
    const auto end = run(*search);
    ASSERT_FALSE(end.has_value());
    // The message must say that the calendar is gone. A search that went ahead would find no
    // occurrences and could blame the repeat instead.
    EXPECT_EQ(errorDescription(end.error()), u"It has been deleted or changed elsewhere.");
}

TEST_F(SeriesEndSearchTest, ACancelledSearchReturnsNothing) {
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    CancelFlag cancel;
    // Set before the search starts, so the result doesn't depend on timing.
    cancel.cancel();
    const auto end = run(*search, cancel);
    ASSERT_FALSE(end.has_value());
    // Cancelling has its own error type, which lets a caller tell it from a failure worth showing.
    EXPECT_TRUE(std::holds_alternative<CancellationError>(end.error()));
}

TEST_F(SeriesEndSearchTest, TheReaderSearchesOnItsThreadAndAnswersOnTheMainThread) {
    writeSeries(QStringLiteral("counted"), kWeeklyTen);
    const std::optional<SeriesEndSearch> search = searchFor(QStringLiteral("counted"), utc(2026, 1, 26));
    ASSERT_TRUE(search);
    // The reader is given the folder's root and not the fixture's connection, so it reads the
    // series from the files on its own.
    store::StoreOptions options;
    options.root = folder.root();
    EventReader reader(options);
    // Filled by the callback through a reference. The outer optional tells whether an answer has
    // come, and the result inside tells whether the search succeeded.
    std::optional<CalendarResult<EventFields::SeriesEnd>> answer;
    const QThread* answeredOn = nullptr;
    reader.findSeriesEnd(*search, CancelFlag(), [&](CalendarResult<EventFields::SeriesEnd> result) {
        answer = std::move(result);
        answeredOn = QThread::currentThread();
    });
    // The callback must not run inside the call itself, or callers would get their answer before
    // `findSeriesEnd` returns.
    EXPECT_FALSE(answer) << "the answer comes later";
    ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }));
    // The callback noted its own thread, which must be the one that made the request and runs this
    // test.
    EXPECT_EQ(answeredOn, QThread::currentThread());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->last, utc(2026, 3, 9));
}

}  // namespace
}  // namespace quillet
