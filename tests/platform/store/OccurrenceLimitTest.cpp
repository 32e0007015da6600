// Series that repeat faster than once a minute, read from real store
// folders: one occurrence a minute from the exact first one, at most 1,440 on
// a day, the same occurrences whatever the window, the cut logged once per
// series; and the limit's own counting of minutes and local days.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/store/IcsFile.h"
#include "platform/store/OccurrenceExpander.h"
#include "platform/store/OccurrenceLimit.h"
#include "platform/store/StoreZones.h"
#include "platform/store/support/ParsedItem.h"
#include "platform/store/support/StoreFiles.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::store;

namespace {

// The tests run in Europe/Berlin (the test main sets TZ).
const QTimeZone kBerlin("Europe/Berlin");

QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), kBerlin);
}

QString seriesPath(const QString& uid) { return test::storeRoot() + QStringLiteral("/Calendar/") + uid + QStringLiteral(".ics"); }

void writeSeries(const QString& uid, const QByteArray& start, const QByteArray& rule, const QByteArray& title,
                 const QByteArray& extra = {}) {
    test::writeStoreFile(seriesPath(uid), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                          "UID:" + uid.toUtf8() + "\r\nDTSTAMP:20250101T000000Z\r\n"
                                          "DTSTART;TZID=Europe/Berlin:" + start + "\r\nDURATION:PT30S\r\nRRULE:" +
                                              rule + "\r\nSUMMARY:" + title + "\r\n" + extra +
                                              "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

StoreOptions options() {
    StoreOptions o;
    o.root = test::storeRoot();
    o.watch = false;
    return o;
}

std::vector<QDateTime> startsOf(const EventStore& store, const QDateTime& from, const QDateTime& to,
                                const QString& title) {
    std::vector<QDateTime> starts;
    for (const StoreEvent& e : store.events({from, to, {}}))
        if (e.title() == title) starts.push_back(e.start());
    return starts;
}

// Whether consecutive starts lie exactly `seconds` apart.
bool evenlySpaced(const std::vector<QDateTime>& starts, int seconds) {
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i - 1].secsTo(starts[i]) != seconds) return false;
    return true;
}

}  // namespace

// ---- the limit's counting ----------------------------------------------

TEST(OccurrenceLimit, KeepsTheFirstOfEachMinuteFromTheStart) {
    const qint64 first = local(2025, 6, 2, 9, 0, 17).toMSecsSinceEpoch();
    OccurrenceLimit limit(first, kBerlin);
    limit.startRule();
    struct Case {
        qint64 offsetMs;
        bool taken;
    };
    // Minutes are counted from 09:00:17, not from the clock's minutes.
    const Case cases[] = {
        {0, true},          // the first occurrence itself
        {1000, false},      // 09:00:18, the first minute again
        {59000, false},     // 09:01:16
        {60000, true},      // 09:01:17, the second minute
        {61000, false},     //
        {185000, true},     // 09:03:22, a minute skipped
        {239999, false},    // 09:04:16.999, still the fourth
    };
    for (const Case& c : cases) EXPECT_EQ(limit.takesMinute(first + c.offsetMs), c.taken) << c.offsetMs;
    EXPECT_TRUE(limit.isCut());
    EXPECT_EQ(limit.nextMinute(first + 61000), first + 120000);
    // A second rule starts afresh, the first occurrence's minute taken.
    limit.startRule();
    EXPECT_FALSE(limit.takesMinute(first + 5000));
    EXPECT_TRUE(limit.takesMinute(first + 60000));
}

TEST(OccurrenceLimit, CountsAtMostFourteenHundredFortyOnALocalDay) {
    // 26 October 2025 has 25 hours in Berlin.
    const qint64 midnight = local(2025, 10, 26).toMSecsSinceEpoch();
    OccurrenceLimit limit(midnight, kBerlin);
    EXPECT_EQ(limit.dayStart(midnight + 3600000), midnight);
    EXPECT_EQ(limit.nextDay(midnight), local(2025, 10, 27).toMSecsSinceEpoch());
    EXPECT_EQ(limit.nextDay(midnight) - midnight, 25 * 3600000LL);
    int taken = 0;
    for (int minute = 0; minute < 25 * 60; ++minute) taken += limit.takesDay(midnight + minute * 60000LL);
    EXPECT_EQ(taken, OccurrenceLimit::kMostPerDay);
    EXPECT_TRUE(limit.isCut());
    // The next day counts anew.
    EXPECT_TRUE(limit.takesDay(local(2025, 10, 27, 0, 0).toMSecsSinceEpoch()));
}

TEST(OccurrenceLimit, LeavesASeriesOfOneAMinuteAlone) {
    const qint64 first = local(2025, 6, 2, 9).toMSecsSinceEpoch();
    OccurrenceLimit limit(first, kBerlin);
    limit.startRule();
    for (int minute = 0; minute < 600; ++minute) {
        const qint64 at = first + minute * 60000LL;
        ASSERT_TRUE(limit.takesMinute(at) && limit.takesDay(at)) << minute;
    }
    EXPECT_FALSE(limit.isCut());
}

// ---- series read from a store folder ------------------------------------

TEST(FrequentSeries, ADayOfSeriesWithoutEndGivesTheMendedCounts) {
    struct Case {
        const char* uid;
        QByteArray start;  // Berlin wall time
        QByteArray rule;
        QDate day;                 // read from its midnight to the next
        std::size_t count;         // occurrences in the day
        QDateTime firstInDay;      // the day's first occurrence
        int spacing;               // seconds between any two
    };
    const Case cases[] = {
        // Started the day before: every minute of the day, at the start's
        // seconds.
        {"secondly-before", "20250601T090017", "FREQ=SECONDLY", QDate(2025, 6, 2), 1440, local(2025, 6, 2, 0, 0, 17),
         60},
        // Started that morning: its exact first occurrence, then one a
        // minute to midnight (09:00:17 … 23:59:17).
        {"secondly-today", "20250602T090017", "FREQ=SECONDLY", QDate(2025, 6, 2), 900, local(2025, 6, 2, 9, 0, 17),
         60},
        {"minutely-before", "20250601T093000", "FREQ=MINUTELY", QDate(2025, 6, 2), 1440, local(2025, 6, 2, 0, 0), 60},
        {"minutely-today", "20250602T093000", "FREQ=MINUTELY", QDate(2025, 6, 2), 870, local(2025, 6, 2, 9, 30), 60},
        // Every 15 s from 10:00: the first of each minute is on the minute.
        {"quarter-minutes", "20250602T100000", "FREQ=SECONDLY;INTERVAL=15", QDate(2025, 6, 2), 840,
         local(2025, 6, 2, 10, 0), 60},
        // Twice a minute, a rule libical walks.
        {"half-minutes", "20250601T080000", "FREQ=MINUTELY;BYSECOND=0,30", QDate(2025, 6, 2), 1440,
         local(2025, 6, 2, 0, 0), 60},
        // Every other minute is no more often than once a minute.
        {"two-minutes", "20250601T080000", "FREQ=MINUTELY;INTERVAL=2", QDate(2025, 6, 2), 720, local(2025, 6, 2, 0, 0),
         120},
        // The day clocks go back has 25 hours: one a minute would be 1500,
        // the last hour is left out.
        {"minutely-long-day", "20251025T120000", "FREQ=MINUTELY", QDate(2025, 10, 26), 1440,
         local(2025, 10, 26, 0, 0), 60},
        {"secondly-long-day", "20251025T120005", "FREQ=SECONDLY", QDate(2025, 10, 26), 1440,
         local(2025, 10, 26, 0, 0, 5), 60},
        // The day clocks go forward has 23 hours.
        {"secondly-short-day", "20250329T120000", "FREQ=SECONDLY", QDate(2025, 3, 30), 1380, local(2025, 3, 30, 0, 0),
         60},
    };
    for (const Case& c : cases) writeSeries(QString::fromLatin1(c.uid), c.start, c.rule, c.uid);
    EventStore store(options());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const std::vector<QDateTime> starts =
            startsOf(store, c.day.startOfDay(kBerlin), c.day.addDays(1).startOfDay(kBerlin), QString::fromLatin1(c.uid));
        ASSERT_EQ(starts.size(), c.count);
        EXPECT_EQ(starts.front(), c.firstInDay);
        EXPECT_TRUE(evenlySpaced(starts, c.spacing));
    }
}

TEST(FrequentSeries, NoSeriesGivesMoreThanFourteenHundredFortyOnADay) {
    // Two rules of once a minute, half a minute apart: the first fills the
    // day.
    writeSeries(QStringLiteral("two-rules"), "20250601T090000", "FREQ=MINUTELY", "two-rules",
                "RRULE:FREQ=MINUTELY;BYSECOND=30\r\n");
    EventStore store(options());
    const std::vector<QDateTime> starts =
        startsOf(store, local(2025, 6, 2), local(2025, 6, 3), QStringLiteral("two-rules"));
    ASSERT_EQ(starts.size(), 1440u);
    EXPECT_TRUE(evenlySpaced(starts, 60));
    // The day it starts on: 900 of the first from 09:00, then 540 of the
    // second.
    EXPECT_EQ(startsOf(store, local(2025, 6, 1), local(2025, 6, 2), QStringLiteral("two-rules")).size(), 1440u);
}

TEST(FrequentSeries, ASecondlySeriesWithCountIsCountedSecondBySecond) {
    // 100,000 seconds from 23:00 on 1 June end at 02:46:39 on the 3rd.
    writeSeries(QStringLiteral("counted"), "20250601T230000", "FREQ=SECONDLY;COUNT=100000", "counted");
    EventStore store(options());
    const std::vector<QDateTime> second =
        startsOf(store, local(2025, 6, 2), local(2025, 6, 3), QStringLiteral("counted"));
    EXPECT_EQ(second.size(), 1440u);
    const std::vector<QDateTime> third = startsOf(store, local(2025, 6, 3), local(2025, 6, 4), QStringLiteral("counted"));
    // 00:00 … 02:46 on the third.
    ASSERT_EQ(third.size(), 167u);
    EXPECT_EQ(third.back(), local(2025, 6, 3, 2, 46));
}

TEST(FrequentSeries, AWindowGivesTheOccurrencesOfTheWholeDayThatFallInIt) {
    writeSeries(QStringLiteral("every7"), "20250601T090003", "FREQ=SECONDLY;INTERVAL=7", "every7");
    writeSeries(QStringLiteral("halves"), "20250601T090010", "FREQ=MINUTELY;BYSECOND=10,40", "halves");
    EventStore store(options());
    for (const QString& title : {QStringLiteral("every7"), QStringLiteral("halves")}) {
        SCOPED_TRACE(title.toStdString());
        const std::vector<QDateTime> day = startsOf(store, local(2025, 6, 20), local(2025, 6, 21), title);
        ASSERT_EQ(day.size(), 1440u);
        // An hour in the afternoon, and a window that opens mid-minute.
        for (const auto& [from, to] : {std::pair{local(2025, 6, 20, 15), local(2025, 6, 20, 16)},
                                       std::pair{local(2025, 6, 20, 7, 12, 31), local(2025, 6, 20, 7, 20)}}) {
            std::vector<QDateTime> expected;
            // The occurrences last 30 s: those that end in the window count.
            for (const QDateTime& start : day)
                if (start < to && start.addSecs(30) > from) expected.push_back(start);
            store.reset();
            EXPECT_EQ(startsOf(store, from, to, title), expected) << from.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(FrequentSeries, ExceptionsApplyToTheOccurrencesLeft) {
    // The 09:01:00 occurrence is excluded; 09:02:00 is moved to 12:00.
    writeSeries(QStringLiteral("exceptions"), "20250602T090000", "FREQ=SECONDLY", "exceptions",
                "EXDATE;TZID=Europe/Berlin:20250602T090100\r\n");
    QByteArray text = test::readStoreFile(seriesPath(QStringLiteral("exceptions")));
    text.replace("END:VCALENDAR",
                 "BEGIN:VEVENT\r\nUID:exceptions\r\nDTSTAMP:20250101T000000Z\r\n"
                 "RECURRENCE-ID;TZID=Europe/Berlin:20250602T090200\r\nDTSTART;TZID=Europe/Berlin:20250602T120000\r\n"
                 "DURATION:PT30S\r\nSUMMARY:moved\r\nEND:VEVENT\r\nEND:VCALENDAR");
    test::writeStoreFile(seriesPath(QStringLiteral("exceptions")), text);
    EventStore store(options());
    const std::vector<QDateTime> starts =
        startsOf(store, local(2025, 6, 2, 9), local(2025, 6, 2, 9, 5), QStringLiteral("exceptions"));
    EXPECT_EQ(starts, (std::vector<QDateTime>{local(2025, 6, 2, 9), local(2025, 6, 2, 9, 3), local(2025, 6, 2, 9, 4)}));
    EXPECT_EQ(startsOf(store, local(2025, 6, 2, 11), local(2025, 6, 2, 13), QStringLiteral("moved")),
              (std::vector<QDateTime>{local(2025, 6, 2, 12)}));
}

TEST(FrequentSeries, TheCutIsLoggedOncePerSeries) {
    log::LogCapture logs;
    writeSeries(QStringLiteral("logged-a"), "20250601T090000", "FREQ=SECONDLY", "logged-a");
    writeSeries(QStringLiteral("logged-b"), "20250601T090000", "FREQ=SECONDLY;INTERVAL=2", "logged-b");
    writeSeries(QStringLiteral("plain"), "20250601T090000", "FREQ=MINUTELY", "plain");
    EventStore store(options());
    for (int day = 2; day < 6; ++day) {
        store.reset();
        ASSERT_FALSE(store.events({local(2025, 6, day), local(2025, 6, day + 1), {}}).empty());
    }
    const QStringList cuts =
        logs.messages(QStringLiteral("Store")).filter(QStringLiteral("at most one occurrence a minute"));
    // One for each of the two faster series, none for the one a minute.
    EXPECT_EQ(cuts.size(), 2) << logs.messages().join(u'\n').toStdString();
}

TEST(FrequentSeries, BothExpansionsGiveTheSameOccurrences) {
    StoreZones zones;
    const char* const rules[] = {"FREQ=SECONDLY",           "FREQ=SECONDLY;INTERVAL=7", "FREQ=SECONDLY;INTERVAL=45",
                                 "FREQ=SECONDLY;INTERVAL=61", "FREQ=MINUTELY",          "FREQ=MINUTELY;INTERVAL=3",
                                 "FREQ=SECONDLY;COUNT=5000", "FREQ=MINUTELY;COUNT=200",
                                 "FREQ=SECONDLY;UNTIL=20250330T013000Z"};
    // Around the night Berlin's clocks go forward, where wall times jump.
    const qint64 ws = local(2025, 3, 30, 1, 10).toMSecsSinceEpoch();
    const qint64 we = local(2025, 3, 30, 4, 20).toMSecsSinceEpoch();
    int compared = 0;
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        const QByteArray bytes = QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                            "UID:both\r\nDTSTAMP:20250101T000000Z\r\n"
                                            "DTSTART;TZID=Europe/Berlin:20250330T003012\r\nDURATION:PT10S\r\nRRULE:") +
                                 rule + "\r\nSUMMARY:both\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const ParsedFile file = test::parseItem(bytes, zones);
        ASSERT_EQ(file.status, ParsedFile::Status::Ok);
        const auto read = [&](RuleExpansion expansion) {
            std::vector<StoreEvent> events;
            expandOccurrences(file, ws, we, zones, events, 100000, expansion);
            std::vector<std::string> out;
            for (const StoreEvent& e : events) out.push_back(e.start().toString(Qt::ISODate).toStdString());
            return out;
        };
        const std::vector<std::string> fast = read(RuleExpansion::Fast);
        const std::vector<std::string> walked = read(RuleExpansion::LibicalOnly);
        std::size_t same = 0;
        while (same < fast.size() && same < walked.size() && fast[same] == walked[same]) ++same;
        EXPECT_EQ(same, fast.size()) << "first difference: " << (same < fast.size() ? fast[same] : "(none)") << " / "
                                     << (same < walked.size() ? walked[same] : "(none)");
        EXPECT_EQ(fast.size(), walked.size());
        compared += int(fast.size());
    }
    EXPECT_GT(compared, 600);
}
