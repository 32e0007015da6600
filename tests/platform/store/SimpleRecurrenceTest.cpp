// SimpleRecurrence against libical's recurrence iterator: the same wall
// times for thousands of generated DAILY/WEEKLY rules, and the same
// occurrences from the expander with and without it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/store/IcsFile.h"
#include "platform/store/OccurrenceExpander.h"
#include "platform/store/SimpleRecurrence.h"
#include "platform/store/StoreEvent.h"
#include "platform/store/StoreZones.h"
#include "platform/store/support/ParsedItem.h"

using namespace quillet::store;

namespace {

// Feeds generated rules and start times to both SimpleRecurrence and libical's iterator and
// compares the instances as text. SimpleRecurrence::of() returns nothing for a rule it doesn't
// take, so the loops skip those and count what they compared, which keeps a test from passing on
// nothing. One level up, the same generator fills whole calendar items, and the expander's two
// modes must list the same occurrences. Hand-written cases cover what the generator can't reach:
// refused shapes, a series without instances and times inside a spring gap.
const char* const kWeekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Copied into a std::string at once, as libical returns a buffer that its later calls reuse. The
// text has no zone name, so wall times are what gets compared.
std::string text(const icaltimetype& t) { return icaltime_as_ical_string(t); }

// A random rule of the shapes SimpleRecurrence takes (and some it leaves to
// libical), with DTSTART. `hourOf` picks the hour of timed starts.
struct GeneratedRule {
    std::string rule;
    std::string start;
    const char* zone = nullptr;  // null: floating or date
};

class RuleGenerator {
public:
    explicit RuleGenerator(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1; n must be above zero. A plain remainder is used because the standard
    // distributions may give other numbers in another library. Each call moves the generator on,
    // so an added or removed pick changes every rule after it.
    int pick(int n) { return int(rng_() % unsigned(n)); }

    GeneratedRule next() {
        static const char* const zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "UTC", nullptr};
        GeneratedRule g;
        g.rule = pick(2) ? "FREQ=DAILY" : "FREQ=WEEKLY";
        if (pick(2)) g.rule += ";INTERVAL=" + std::to_string(1 + pick(4));
        if (pick(3)) {
            g.rule += ";BYDAY=";
            // One to four weekdays, drawn independently, so a day can come twice, as in
            // BYDAY=MO,MO. SimpleRecurrence refuses such a list.
            for (int k = 0, n = 1 + pick(4); k < n; ++k) g.rule += std::string(k ? "," : "") + kWeekdays[pick(7)];
        }
        if (pick(3) == 0) g.rule += std::string(";WKST=") + kWeekdays[pick(7)];
        const bool date = pick(5) == 0;
        // Dates carry no zone. Of the timed starts, about one in five draws the null entry and is
        // floating.
        g.zone = date ? nullptr : zones[pick(5)];
        // Days stop at 28 so that the date exists in every month.
        const int y = 2020 + pick(6), m = 1 + pick(12), d = 1 + pick(28);
        // Hour 2 is left out: it holds the spring gaps of the zones used,
        // where libical's iterator is known to differ (see GapKeepsTheTimeOfDay).
        int h = pick(23);
        // pick(23) gives 0 to 22: 0 and 1 stay, and 2 to 22 become 3 to 23.
        if (h >= 2) ++h;
        char buf[32];
        if (date)
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
        else
            std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", y, m, d, h, pick(4) * 15,
                          pick(3) == 0 ? pick(60) : 0);
        // Copied now, because the UNTIL branch writes into the same buffer.
        g.start = buf;
        // A rule gets COUNT, UNTIL or neither, but not both, which iCalendar forbids.
        switch (pick(3)) {
        case 1:
            g.rule += ";COUNT=" + std::to_string(1 + pick(60));
            break;
        case 2: {
            // UNTIL can fall before the start, such as a start in November and an end in February
            // of the same year. Both sides have to agree on that too.
            const int uy = y + pick(2), um = 1 + pick(12), ud = 1 + pick(28);
            // The form of UNTIL is drawn without regard to DTSTART, so a date start may meet a UTC
            // limit and a zoned start a floating one.
            switch (pick(4)) {
            case 0:
                std::snprintf(buf, sizeof buf, "%04d%02d%02d", uy, um, ud);
                break;
            case 1:
                std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d00Z", uy, um, ud, pick(24), pick(4) * 15);
                break;
            case 2:
                std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d00", uy, um, ud, pick(24), pick(4) * 15);
                break;
            default:  // at the time of the instances, in UTC
                std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d0000Z", uy, um, ud, h);
            }
            g.rule += std::string(";UNTIL=") + buf;
            break;
        }
        default:
            break;
        }
        return g;
    }

private:
    std::mt19937 rng_;
};

icaltimetype startOf(const GeneratedRule& g) {
    icaltimetype t = icaltime_from_string(g.start.c_str());
    if (g.zone) t.zone = icaltimezone_get_builtin_timezone(g.zone);
    return t;
}

// `limit` is what ends a rule without COUNT or UNTIL. If libical gives no iterator the list is
// empty, which matches only a SimpleRecurrence that yields nothing either.
std::vector<std::string> libicalInstances(const icalrecurrencetype& rule, const icaltimetype& start, int limit) {
    std::vector<std::string> out;
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    if (!it) return out;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && int(out.size()) < limit;
         t = icalrecur_iterator_next(it))
        out.push_back(text(t));
    icalrecur_iterator_free(it);
    return out;
}

// Takes the recurrence by value, since next() moves it on; the caller's object stays where it was.
std::vector<std::string> simpleInstances(SimpleRecurrence r, int limit) {
    std::vector<std::string> out;
    for (icaltimetype t = r.next(); !icaltime_is_null_time(t) && int(out.size()) < limit; t = r.next())
        out.push_back(text(t));
    return out;
}

}  // namespace

TEST(SimpleRecurrence, MatchesLibicalOnGeneratedRules) {
    RuleGenerator gen(20250615);
    int taken = 0;
    for (int i = 0; i < 6000; ++i) {
        const GeneratedRule g = gen.next();
        icalrecurrencetype rule = icalrecurrencetype_from_string(g.rule.c_str());
        // libical keeps its error number until it is cleared, so one left by parsing this rule
        // could be mistaken for an error of a later call.
        icalerror_clear_errno();
        const icaltimetype start = startOf(g);
        auto simple = SimpleRecurrence::of(rule, start);
        if (!simple) continue;
        ++taken;
        // COUNT is at most 60, well below 300, so for those rules the comparison also covers where
        // the series ends.
        ASSERT_EQ(simpleInstances(*simple, 300), libicalInstances(rule, start, 300))
            << g.rule << " from " << g.start << " " << (g.zone ? g.zone : "(floating)");
    }
    // Most generated rules are plain enough (the rest go to libical).
    EXPECT_GT(taken, 3000);
}

TEST(SimpleRecurrence, SkipToMatchesLibicalFromThatDay) {
    RuleGenerator gen(7);
    int checked = 0;
    for (int i = 0; i < 1500; ++i) {
        const GeneratedRule g = gen.next();
        icalrecurrencetype rule = icalrecurrencetype_from_string(g.rule.c_str());
        icalerror_clear_errno();
        // COUNT runs from DTSTART, so instances jumped over would use it up as well; such rules
        // are left out of this comparison.
        if (rule.count) continue;
        const icaltimetype start = startOf(g);
        auto simple = SimpleRecurrence::of(rule, start);
        if (!simple) continue;
        icaltimetype from = start;
        icaltime_adjust(&from, gen.pick(600), 0, 0, 0);
        std::vector<std::string> expected;
        // The first eight characters are YYYYMMDD, whose text order is date order. Only the day
        // counts: an instance at any time on the target day is expected.
        const std::string fromDay = text(from).substr(0, 8);
        // 2000 is enough even for a daily rule: at most 599 instances lie before the target day,
        // and 50 more are compared.
        for (const std::string& s : libicalInstances(rule, start, 2000))
            if (s.substr(0, 8) >= fromDay && expected.size() < 50) expected.push_back(s);
        simple->skipTo(from);
        ASSERT_EQ(simpleInstances(*simple, 50), expected) << g.rule << " from " << g.start << " skipped to " << text(from);
        ++checked;
    }
    EXPECT_GT(checked, 250);
}

TEST(SimpleRecurrence, LeavesOtherRulesToLibical) {
    const icaltimetype start = icaltime_from_string("20250101T100000");
    // The start is a Wednesday. With INTERVAL=2 and BYDAY=MO,WE, whether a Monday falls in an
    // active week depends on where weeks begin; with WE alone, below, every step is simply 14
    // days.
    for (const char* r : {"FREQ=MONTHLY", "FREQ=YEARLY", "FREQ=WEEKLY;BYDAY=1MO", "FREQ=DAILY;BYHOUR=9,17",
                          "FREQ=DAILY;BYMONTH=1", "FREQ=WEEKLY;BYDAY=MO,MO", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
                          "FREQ=WEEKLY;BYSETPOS=1;BYDAY=MO,TU", "FREQ=HOURLY", "FREQ=DAILY;COUNT=0",
                          "RSCALE=GREGORIAN;FREQ=DAILY"}) {
        icalrecurrencetype rule = icalrecurrencetype_from_string(r);
        icalerror_clear_errno();
        EXPECT_FALSE(SimpleRecurrence::of(rule, start).has_value()) << r;
        // The parser allocates this string, and the caller has to free it.
        if (rule.rscale) free(rule.rscale);
    }
    // A bi-weekly rule on DTSTART's own weekday is plain.
    icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=WEEKLY;INTERVAL=2;BYDAY=WE");
    EXPECT_TRUE(SimpleRecurrence::of(rule, start).has_value());
}

// next() has to notice this and return the null time instead of searching forever. The generator
// can't produce the case: its intervals of 1 to 4 share no factor with 7, so they reach every
// weekday.
TEST(SimpleRecurrence, DailyStepThatNeverMeetsItsWeekdaysEnds) {
    // Every 7 days from a Wednesday never lands on a Tuesday.
    icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=DAILY;INTERVAL=7;BYDAY=TU");
    auto simple = SimpleRecurrence::of(rule, icaltime_from_string("20250101T100000"));
    ASSERT_TRUE(simple);
    EXPECT_TRUE(icaltime_is_null_time(simple->next()));
}

TEST(SimpleRecurrence, GapKeepsTheTimeOfDay) {
    // libical moves 02:30 on the day Berlin's clocks go forward to 03:30 and
    // keeps 03:30 for the next day as well; the instance after the gap is
    // 02:30 again here, as the rule says.
    icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=DAILY;COUNT=3");
    icaltimetype start = icaltime_from_string("20250329T023000");
    start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
    auto simple = SimpleRecurrence::of(rule, start);
    ASSERT_TRUE(simple);
    // The middle entry is a time that Berlin's clocks skip. next() returns plain wall times, and
    // the gap matters only once they are turned into UTC.
    EXPECT_EQ(simpleInstances(*simple, 10),
              (std::vector<std::string>{"20250329T023000", "20250330T023000", "20250331T023000"}));
}

namespace {

// One generated item file: a series with a plain rule, EXDATEs and
// overrides.
QByteArray seriesFile(RuleGenerator& gen, const GeneratedRule& g, int index) {
    // A date start has 8 characters, as in 20250329, and a timed one has 15.
    const bool date = g.start.size() == 8;
    QByteArray tz = g.zone ? QByteArray(";TZID=") + g.zone : QByteArray();
    if (date) tz = ";VALUE=DATE";
    const QByteArray uid = "series-" + QByteArray::number(index);
    icaltimetype start = icaltime_from_string(g.start.c_str());
    // Moves the start and normalises it: 23:00 on 31 January plus two hours becomes 01:00 on 1
    // February. The text has no zone, so it fits behind the `tz` parameter.
    auto stamp = [&](int addDays, int addHours) {
        icaltimetype t = start;
        icaltime_adjust(&t, addDays, addHours, 0, 0);
        return QByteArray(icaltime_as_ical_string(t));
    };
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
                     "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART" + tz + ":" + QByteArray(g.start.c_str()) + "\r\n";
    // DTEND is exclusive, so a date series needs at least one day more than its start to cover a
    // single day.
    ics += date ? "DTEND;VALUE=DATE:" + stamp(1 + gen.pick(2), 0) + "\r\n"
                : "DTEND" + tz + ":" + stamp(0, 1 + gen.pick(3)) + "\r\n";
    ics += "RRULE:" + QByteArray(g.rule.c_str()) + "\r\nSUMMARY:Series " + QByteArray::number(index) + "\r\n";
    // EXDATEs and an override on instances the rule may or may not produce.
    for (int k = 0, n = gen.pick(3); k < n; ++k) ics += "EXDATE" + tz + ":" + stamp(gen.pick(60), 0) + "\r\n";
    ics += "END:VEVENT\r\n";
    if (gen.pick(2)) {
        // The override starts at the very time it replaces, so its title, "Moved", is what tells
        // it from the plain instance.
        const QByteArray rid = stamp(gen.pick(30), 0);
        ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20250101T000000Z\r\nRECURRENCE-ID" + tz + ":" + rid +
               "\r\nDTSTART" + tz + ":" + rid + "\r\nSUMMARY:Moved\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

// Start, end, occurrence date and title all go into the text, and the order is kept, so a
// difference in any of them fails the comparison.
std::vector<std::string> occurrences(const ParsedFile& file, qint64 ws, qint64 we, StoreZones& zones,
                                     RuleExpansion rules) {
    std::vector<StoreEvent> events;
    expandOccurrences(file, ws, we, zones, events, 100000, rules);
    std::vector<std::string> out;
    for (const StoreEvent& e : events)
        out.push_back((e.start().toString(Qt::ISODate) + QLatin1Char(' ') + e.end().toString(Qt::ISODate) +
                       QLatin1Char(' ') + e.occurrenceDate().toString(Qt::ISODate) + QLatin1Char(' ') + e.title())
                          .toStdString());
    return out;
}

}  // namespace

TEST(SimpleRecurrence, ExpanderGivesTheSameOccurrencesEitherWay) {
    StoreZones zones;
    RuleGenerator gen(424242);
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        const GeneratedRule g = gen.next();
        const QByteArray bytes = seriesFile(gen, g, i);
        const ParsedFile file = quillet::test::parseItem(bytes, zones);
        ASSERT_EQ(file.status, ParsedFile::Status::Ok) << bytes.constData();
        // Windows around and after the start, some far ahead (the fast path
        // jumps there directly).
        const qint64 base = file.events.front().startMs;
        const qint64 day = 86400000;
        // One window in four opens ten days before the start; the others open up to 1199 days
        // after it. `day` is a qint64 because 1199 days in milliseconds don't fit in 32 bits.
        const qint64 ws = base + (gen.pick(4) == 0 ? -10 : gen.pick(1200)) * day + gen.pick(24) * 3600000;
        const qint64 we = ws + (1 + gen.pick(170)) * day;
        const auto fast = occurrences(file, ws, we, zones, RuleExpansion::Fast);
        ASSERT_EQ(fast, occurrences(file, ws, we, zones, RuleExpansion::LibicalOnly)) << bytes.constData();
        // Occurrences are counted, not series, because a window past the end of a series is empty
        // on both sides and proves little.
        compared += int(fast.size());
    }
    EXPECT_GT(compared, 10000);
}

TEST(SimpleRecurrence, ExpanderPlacesTheInstanceAfterASpringGapAtItsTime) {
    StoreZones zones;
    const QByteArray bytes =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet//test//EN\r\nBEGIN:VEVENT\r\nUID:gap\r\n"
        "DTSTAMP:20250101T000000Z\r\nDTSTART;TZID=Europe/Berlin:20250329T023000\r\n"
        "DTEND;TZID=Europe/Berlin:20250329T030000\r\nRRULE:FREQ=DAILY;COUNT=4\r\nSUMMARY:Night job\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const ParsedFile file = quillet::test::parseItem(bytes, zones, QStringLiteral("gap.ics"));
    ASSERT_EQ(file.status, ParsedFile::Status::Ok);
    // The window is wider than the series, so the list must hold exactly the four instances of
    // COUNT=4, and the one in the gap is among them.
    const qint64 ws = QDateTime(QDate(2025, 3, 28), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 we = QDateTime(QDate(2025, 4, 5), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    std::vector<StoreEvent> events;
    expandOccurrences(file, ws, we, zones, events);
    std::vector<QString> starts;
    for (const StoreEvent& e : events) starts.push_back(e.start().toString(Qt::ISODate));
    // 02:30 CET, the gap (read as 03:30 CEST), then 02:30 CEST again.
    EXPECT_EQ(starts, (std::vector<QString>{QStringLiteral("2025-03-29T01:30:00Z"), QStringLiteral("2025-03-30T01:30:00Z"),
                                            QStringLiteral("2025-03-31T00:30:00Z"),
                                            QStringLiteral("2025-04-01T00:30:00Z")}));
}
