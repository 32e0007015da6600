// StepRecurrence against libical's recurrence iterator: the same instants
// for generated SECONDLY and MINUTELY rules away from clock changes, jumps
// that land where a walk would, and elapsed steps where clocks change.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/store/IcsFile.h"
#include "platform/store/StepRecurrence.h"
#include "platform/store/StoreZones.h"

using namespace quillet::store;

namespace {

// Checks that StepRecurrence gives the instants libical gives, with libical's own iterator as the
// reference. A generated rule and its DTSTART are run through both sides, and the results are
// compared as milliseconds since the epoch. Fixed cases cover what the generator keeps clear of:
// clock changes, exact ends and rules that must be refused. The seeds are constants, so a failing
// rule comes up again on the next run.
struct GeneratedRule {
    std::string rule;
    std::string start;
    const char* zone = nullptr;  // null: floating
};

// The draws come from one stream, so adding or moving a pick changes the rules that follow for the
// same seed. About two rules in three get an INTERVAL, of at most 10 or at most 90. About one in
// four has no end, which is why callers walk with a limit.
GeneratedRule generate(std::mt19937& rng) {
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    static const char* const zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "UTC", nullptr};
    GeneratedRule g;
    g.rule = pick(2) ? "FREQ=SECONDLY" : "FREQ=MINUTELY";
    if (pick(3)) g.rule += ";INTERVAL=" + std::to_string(1 + pick(pick(2) ? 10 : 90));
    g.zone = zones[pick(5)];
    // June: a month without clock changes in these zones.
    char buf[40];
    const int day = 1 + pick(12), hour = pick(24), minute = pick(60), second = pick(60);
    std::snprintf(buf, sizeof buf, "202506%02dT%02d%02d%02d", day, hour, minute, second);
    g.start = buf;
    switch (pick(4)) {
    case 0:
        g.rule += ";COUNT=" + std::to_string(1 + pick(400));
        break;
    case 1:  // UTC, some hours on
        // The end may still fall before the start: 23:00 on the 5th in New York is 03:00Z on the
        // 6th, so an UNTIL of 01:00Z on the 6th leaves no instances.
        std::snprintf(buf, sizeof buf, ";UNTIL=202506%02dT%02d%02d%02dZ", day + 1 + pick(3), pick(24), pick(60),
                      pick(60));
        g.rule += buf;
        break;
    case 2:  // a wall time of the series
        std::snprintf(buf, sizeof buf, ";UNTIL=202506%02dT%02d%02d%02d", day + pick(2), pick(24), pick(60), pick(60));
        g.rule += buf;
        break;
    default:
        break;
    }
    return g;
}

icaltimetype startOf(const GeneratedRule& g) {
    icaltimetype t = icaltime_from_string(g.start.c_str());
    if (g.zone) t.zone = icaltimezone_get_builtin_timezone(g.zone);
    return t;
}

std::vector<qint64> libicalInstants(const icalrecurrencetype& rule, const icaltimetype& start, int limit,
                                    StoreZones& zones) {
    std::vector<qint64> out;
    // A rule libical makes no iterator for gives an empty list. Otherwise the walk ends at the
    // null time or, for an endless rule, at the limit.
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    if (!it) return out;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && int(out.size()) < limit;
         t = icalrecur_iterator_next(it)) {
        t.zone = start.zone;
        out.push_back(icalToMs(t, zones));
    }
    icalrecur_iterator_free(it);
    return out;
}

std::vector<qint64> steppedInstants(StepRecurrence& r, int limit) {
    std::vector<qint64> out;
    // A list that fills up costs one more instance: next() runs before the size is looked at, so
    // with a limit of 30 the 31st is taken and dropped. Don't go on with r after that.
    for (std::optional<qint64> ms = r.next(); ms && int(out.size()) < limit; ms = r.next()) out.push_back(*ms);
    return out;
}

std::optional<StepRecurrence> stepRule(const char* text, const char* start, const char* zone, StoreZones& zones) {
    const icalrecurrencetype rule = icalrecurrencetype_from_string(text);
    icaltimetype t = icaltime_from_string(start);
    t.zone = icaltimezone_get_builtin_timezone(zone);
    return StepRecurrence::of(rule, t, icalToMs(t, zones), zones);
}

}  // namespace

TEST(StepRecurrence, MatchesLibicalOnGeneratedRules) {
    StoreZones zones;
    std::mt19937 rng(20250602);
    for (int i = 0; i < 800; ++i) {
        const GeneratedRule g = generate(rng);
        const icalrecurrencetype rule = icalrecurrencetype_from_string(g.rule.c_str());
        const icaltimetype start = startOf(g);
        std::optional<StepRecurrence> stepped = StepRecurrence::of(rule, start, icalToMs(start, zones), zones);
        ASSERT_TRUE(stepped) << g.rule;
        // Even the slowest rule stays clear of clock changes: 299 steps of 90 minutes from late on
        // 12 June end on 1 July.
        ASSERT_EQ(steppedInstants(*stepped, 300), libicalInstants(rule, start, 300, zones))
            << g.rule << " from " << g.start << " " << (g.zone ? g.zone : "(floating)");
    }
}

TEST(StepRecurrence, SkipToLandsWhereAWalkWould) {
    StoreZones zones;
    std::mt19937 rng(7);
    int checked = 0;
    for (int i = 0; i < 800; ++i) {
        const GeneratedRule g = generate(rng);
        const icalrecurrencetype rule = icalrecurrencetype_from_string(g.rule.c_str());
        const icaltimetype start = startOf(g);
        const qint64 startMs = icalToMs(start, zones);
        std::optional<StepRecurrence> stepped = StepRecurrence::of(rule, start, startMs, zones);
        ASSERT_TRUE(stepped);
        const std::vector<qint64> all = libicalInstants(rule, start, 1000, zones);
        const qint64 from = startMs + qint64(rng() % 40000) * 1000 + qint64(rng() % 1000);
        std::vector<qint64> expected;
        qint64 before = 0;
        for (qint64 ms : all) {
            if (ms < from) ++before;
            else if (expected.size() < 30) expected.push_back(ms);
        }
        // A walk of 1000 may stop short of from: at one instance a second it covers 999 s, so with
        // from 5000 s on, before would be 1000 where 5000 is right. A shorter walk reached the end
        // of the rule, so even an empty expected list is the whole answer.
        if (all.size() == 1000 && expected.size() < 30) continue;  // beyond what was walked
        EXPECT_EQ(stepped->skipTo(from), before) << g.rule << " from " << g.start;
        ASSERT_EQ(steppedInstants(*stepped, 30), expected) << g.rule << " from " << g.start;
        ++checked;
    }
    EXPECT_GT(checked, 600);
}

TEST(StepRecurrence, StepsByElapsedTimeWhereClocksChange) {
    StoreZones zones;
    struct Case {
        const char* rule;
        const char* start;  // Berlin
        int skip;           // instances left out before those checked
        // Given in UTC because the Berlin clock can't tell them apart: the second case reads
        // 01:30, 02:00, 02:30, 02:00, 02:30 there.
        std::vector<const char*> utc;
    };
    const Case cases[] = {
        // 01:59:55 CET and 7 s later is 03:00:02 CEST, as libical has it.
        {"FREQ=SECONDLY;INTERVAL=7", "20250330T015941", 2,
         {"2025-03-30T00:59:55Z", "2025-03-30T01:00:02Z", "2025-03-30T01:00:09Z"}},
        // Through the hour that comes twice, every minute of it.
        {"FREQ=MINUTELY;INTERVAL=30", "20251026T013000", 0,
         {"2025-10-25T23:30:00Z", "2025-10-26T00:00:00Z", "2025-10-26T00:30:00Z", "2025-10-26T01:00:00Z",
          "2025-10-26T01:30:00Z"}},
    };
    for (const Case& c : cases) {
        std::optional<StepRecurrence> stepped = stepRule(c.rule, c.start, "Europe/Berlin", zones);
        ASSERT_TRUE(stepped) << c.rule;
        for (int k = 0; k < c.skip; ++k) stepped->next();
        std::vector<std::string> got;
        for (std::size_t k = 0; k < c.utc.size(); ++k) {
            const std::optional<qint64> ms = stepped->next();
            ASSERT_TRUE(ms);
            got.push_back(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC).toString(Qt::ISODate).toStdString());
        }
        EXPECT_EQ(got, std::vector<std::string>(c.utc.begin(), c.utc.end())) << c.rule;
    }
}

TEST(StepRecurrence, EndsAtCountAndUntil) {
    StoreZones zones;
    struct Case {
        const char* rule;
        int instances;
    };
    // For the date case, 09:00 to midnight is 15 hours of three instances each, so 45, the last at
    // 23:40.
    const Case cases[] = {
        {"FREQ=SECONDLY;COUNT=5", 5},
        {"FREQ=MINUTELY;UNTIL=20250602T091000", 11},      // a wall time, its own one included
        {"FREQ=MINUTELY;UNTIL=20250602T070930Z", 10},     // 09:09:30 in Berlin
        {"FREQ=MINUTELY;INTERVAL=20;UNTIL=20250603", 45},  // a date: instances on it are past the end
        {"FREQ=SECONDLY;UNTIL=20250602T085959", 0},        // before DTSTART
    };
    for (const Case& c : cases) {
        std::optional<StepRecurrence> stepped = stepRule(c.rule, "20250602T090000", "Europe/Berlin", zones);
        ASSERT_TRUE(stepped) << c.rule;
        EXPECT_EQ(int(steppedInstants(*stepped, 100000).size()), c.instances) << c.rule;
    }
    // Skipped instances are counted for COUNT.
    std::optional<StepRecurrence> counted =
        stepRule("FREQ=SECONDLY;COUNT=100", "20250602T090000", "Europe/Berlin", zones);
    const qint64 first = *stepRule("FREQ=SECONDLY", "20250602T090000", "Europe/Berlin", zones)->next();
    // Instances lie at 0, 1000, 2000 ms and so on after first. Those from 0 to 95000 are passed,
    // 96 of them, and COUNT=100 leaves four.
    EXPECT_EQ(counted->skipTo(first + 95500), 96);
    EXPECT_EQ(steppedInstants(*counted, 100), (std::vector<qint64>{first + 96000, first + 97000, first + 98000,
                                                                    first + 99000}));
    // The series is used up by now, so the result is 0 and not 100: skipTo counts from where the
    // series stands, not from DTSTART.
    EXPECT_EQ(counted->skipTo(first + 500000), 0);
}

TEST(StepRecurrence, LeavesOtherRulesToOthers) {
    StoreZones zones;
    for (const char* r : {"FREQ=HOURLY", "FREQ=DAILY", "FREQ=MINUTELY;BYSECOND=0,30", "FREQ=SECONDLY;BYHOUR=9",
                          "FREQ=MINUTELY;BYDAY=MO", "FREQ=SECONDLY;BYSETPOS=1", "RSCALE=GREGORIAN;FREQ=MINUTELY"}) {
        icalrecurrencetype rule = icalrecurrencetype_from_string(r);
        icaltimetype start = icaltime_from_string("20250602T090000");
        EXPECT_FALSE(StepRecurrence::of(rule, start, icalToMs(start, zones), zones)) << r;
        // The RSCALE rule holds a string on the heap that belongs to the caller, so it is freed
        // here.
        if (rule.rscale) free(rule.rscale);
    }
    // A date has no seconds to step.
    icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=MINUTELY");
    const icaltimetype date = icaltime_from_string("20250602");
    // The same rule is taken when DTSTART has a time, so the date alone makes of() refuse.
    EXPECT_FALSE(StepRecurrence::of(rule, date, icalToMs(date, zones), zones));
}
