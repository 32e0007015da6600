/*
 * Compares the texts of DateFormatter with expected strings for fixed instants, built from
 * skeletons, literal patterns and standard styles. A CalendarContext supplies the zone, the locale
 * and the calendar system, and the skeleton suite also holds the one-call formatDate to the text
 * of an explicitly built formatter. The last test repeats formatting on several threads and
 * compares it with texts computed beforehand on one. Wording and punctuation come from ICU's
 * locale data, so a different ICU release can change the expectations.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <thread>
#include <vector>

#include "platform/format/CalendarContext.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/FormatTestSupport.h"

namespace quillet::format {
namespace {

using test::utc;

// ICU 72 (CLDR 42) writes U+202F NARROW NO-BREAK SPACE between an English
// time and its AM/PM marker; the expectations spell it out.
#define NNBSP "\u202F"

struct SkeletonCase {
    const char* locale;
    // Names the wanted fields, not their order or punctuation, which the locale decides: EEEdMMM
    // gives "Thu, Mar 5" for en_US and "Thu, 5 Mar" for en_GB.
    const char* skeleton;
    // UTF-8, unlike the two fields above: it holds umlauts and the narrow space, which fromLatin1
    // would split into wrong characters.
    const char* expected;
};

// Has to stay in the namespace of SkeletonCase, where GoogleTest looks it up to name a failing
// case.
void PrintTo(const SkeletonCase& c, std::ostream* os) {
    *os << c.locale << " " << c.skeleton;
}

class SkeletonTest : public testing::TestWithParam<SkeletonCase> {};

// Thursday 5 March 2026, 09:05 in Berlin (08:05 UTC).
TEST_P(SkeletonTest, FormatsInTheLocale) {
    const SkeletonCase& c = GetParam();
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QString::fromLatin1(c.locale));
    const DateFormatter formatter = DateFormatter::fromSkeleton(QString::fromLatin1(c.skeleton), cal);
    EXPECT_TRUE(formatter.isValid());
    EXPECT_EQ(formatter.format(utc("2026-03-05T08:05:00Z")), QString::fromUtf8(c.expected));
    // The one-call form must give the same text as the formatter above.
    EXPECT_EQ(formatDate(utc("2026-03-05T08:05:00Z"), QString::fromLatin1(c.skeleton), cal),
              QString::fromUtf8(c.expected));
}

// The letter j asks for the hour style the locale prefers, so jm gives a time with AM in en_US and
// 09:05 in en_GB and de_DE. H demands the 24-hour clock, which is why Hm gives 09:05 even in
// en_US.
INSTANTIATE_TEST_SUITE_P(
    Locales, SkeletonTest,
    testing::Values(
        SkeletonCase{"en_US", "EEEdMMM", "Thu, Mar 5"},
        SkeletonCase{"en_US", "jm", "9:05" NNBSP "AM"},
        SkeletonCase{"en_US", "EEEEdMMMM", "Thursday, March 5"},
        SkeletonCase{"en_US", "MMMMy", "March 2026"},
        SkeletonCase{"en_US", "Hm", "09:05"},
        SkeletonCase{"en_US", "EEEE", "Thursday"},
        SkeletonCase{"en_US", "MMMd", "Mar 5"},
        SkeletonCase{"en_US", "MMMMd", "March 5"},
        SkeletonCase{"en_US", "d", "5"},
        SkeletonCase{"en_US", "yMMMd", "Mar 5, 2026"},
        SkeletonCase{"en_US", "yMMMEd", "Thu, Mar 5, 2026"},
        SkeletonCase{"en_US", "yMMMMEEEEd", "Thursday, March 5, 2026"},
        SkeletonCase{"en_US", "yMMMMd", "March 5, 2026"},
        SkeletonCase{"en_GB", "EEEdMMM", "Thu, 5 Mar"},
        SkeletonCase{"en_GB", "jm", "09:05"},
        SkeletonCase{"en_GB", "EEEEdMMMM", "Thursday, 5 March"},
        SkeletonCase{"en_GB", "MMMMy", "March 2026"},
        SkeletonCase{"en_GB", "MMMd", "5 Mar"},
        SkeletonCase{"en_GB", "yMMMd", "5 Mar 2026"},
        SkeletonCase{"en_GB", "yMMMEd", "Thu, 5 Mar 2026"},
        SkeletonCase{"de_DE", "EEEdMMM", "Do., 5. März"},
        SkeletonCase{"de_DE", "jm", "09:05"},
        SkeletonCase{"de_DE", "EEEEdMMMM", "Donnerstag, 5. März"},
        SkeletonCase{"de_DE", "MMMMy", "März 2026"},
        SkeletonCase{"de_DE", "EEEE", "Donnerstag"},
        SkeletonCase{"de_DE", "MMMd", "5. März"},
        SkeletonCase{"de_DE", "d", "5"},
        SkeletonCase{"de_DE", "yMMMd", "5. März 2026"},
        SkeletonCase{"de_DE", "yMMMEd", "Do., 5. März 2026"}));

TEST(DateFormatterTest, EnglishAfternoonTimesAndResolvedPatterns) {
    const CalendarContext us(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    const DateFormatter time = DateFormatter::fromSkeleton(QStringLiteral("jm"), us);
    // pattern returns the resolved pattern: j has been replaced by h with the marker a, or by HH
    // in the German case below.
    EXPECT_EQ(time.pattern(), QString::fromUtf8("h:mm" NNBSP "a"));
    EXPECT_EQ(time.format(utc("2026-03-05T19:30:00Z")), QString::fromUtf8("2:30" NNBSP "PM"));
    // Midnight in New York; h counts from 1 to 12, so it reads 12 and not 0.
    EXPECT_EQ(time.format(utc("2026-03-05T05:00:00Z")), QString::fromUtf8("12:00" NNBSP "AM"));
    EXPECT_EQ(patternForSkeleton(QStringLiteral("EEEdMMM"), us), QStringLiteral("EEE, MMM d"));
    const CalendarContext de(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    EXPECT_EQ(patternForSkeleton(QStringLiteral("jm"), de), QStringLiteral("HH:mm"));
}

TEST(DateFormatterTest, TimesAreShownInTheCalendarsZone) {
    const QDateTime t = utc("2026-03-29T01:00:00Z");  // the first instant of summer time in Berlin
    // Formats the same instant for a given zone with the 24-hour clock, so the results differ by
    // the zone alone.
    const auto at = [&](const char* zone) {
        return formatDate(t, QStringLiteral("Hm"), CalendarContext(QString::fromLatin1(zone), QStringLiteral("en_GB")));
    };
    EXPECT_EQ(at("Europe/Berlin"), QStringLiteral("03:00"));
    // Still 28 March there, at UTC-4, since New York moved its clocks three weeks before Berlin.
    EXPECT_EQ(at("America/New_York"), QStringLiteral("21:00"));
    EXPECT_EQ(at("Australia/Lord_Howe"), QStringLiteral("12:00"));
    // Havana's spring-forward day starts at 01:00.
    const CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    EXPECT_EQ(formatDate(havana.startOfDay(utc("2026-03-08T12:00:00Z")), QStringLiteral("jm"), havana),
              QString::fromUtf8("1:00" NNBSP "AM"));
}

TEST(DateFormatterTest, FixedPatternsForMachineTexts) {
    const CalendarContext posixUtc(QStringLiteral("UTC"), QStringLiteral("en_US_POSIX"), CalendarSystem::Gregorian);
    // The quoted T and Z are copied as they stand. The Z is thus no computed offset, and the text
    // is true only because the context is in UTC.
    EXPECT_EQ(DateFormatter::fromPattern(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"), posixUtc)
                  .format(utc("2026-03-05T08:05:09Z")),
              QStringLiteral("20260305T080509Z"));
    const CalendarContext posixBerlin(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US_POSIX"));
    // 23:30Z is 00:30 on the next day in Berlin, so weekday and date must both advance.
    EXPECT_EQ(DateFormatter::fromPattern(QStringLiteral("EEEE yyyy-MM-dd"), posixBerlin)
                  .format(utc("2026-12-14T23:30:00Z")),
              QStringLiteral("Tuesday 2026-12-15"));
    EXPECT_EQ(DateFormatter::fromPattern(QStringLiteral("HH:mm"), posixBerlin).format(utc("2026-12-15T08:05:00Z")),
              QStringLiteral("09:05"));
}

TEST(DateFormatterTest, StandardStyles) {
    const CalendarContext us(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const CalendarContext de(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const QDateTime t = utc("2026-03-05T08:05:00Z");
    // The first style is for the date and the second for the time; None leaves that half out.
    EXPECT_EQ(DateFormatter::fromStyles(DateStyle::Full, DateStyle::None, us).format(t),
              QStringLiteral("Thursday, March 5, 2026"));
    EXPECT_EQ(DateFormatter::fromStyles(DateStyle::Full, DateStyle::None, de).format(t),
              QStringLiteral("Donnerstag, 5. März 2026"));
    EXPECT_EQ(DateFormatter::fromStyles(DateStyle::Short, DateStyle::Short, us).format(t),
              QString::fromUtf8("3/5/26, 9:05" NNBSP "AM"));
    // With both halves left out nothing remains to format, and the formatter is invalid.
    EXPECT_FALSE(DateFormatter::fromStyles(DateStyle::None, DateStyle::None, us).isValid());
}

TEST(DateFormatterTest, CalendarSystemOfTheLocale) {
    const QDateTime t = utc("2026-03-05T08:05:00Z");
    const CalendarContext thai(QStringLiteral("Asia/Bangkok"), QStringLiteral("th_TH"));
    // The Buddhist year is 2026 + 543 = 2569, and the locale adds the era to it. The same locale
    // with the Gregorian calendar gives the bare year.
    EXPECT_EQ(formatDate(t, QStringLiteral("y"), thai), QString::fromUtf8("พ.ศ. 2569"));
    EXPECT_EQ(formatDate(t, QStringLiteral("y"), thai.gregorian()), QStringLiteral("2026"));
}

// A formatter without content and a null instant both lead to empty text, so callers need no check
// of their own before formatting.
TEST(DateFormatterTest, NothingToFormatGivesAnEmptyText) {
    const DateFormatter none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.format(utc("2026-03-05T08:05:00Z")), QString());
    EXPECT_EQ(none.pattern(), QString());
    const CalendarContext us(QStringLiteral("UTC"), QStringLiteral("en_US"));
    EXPECT_EQ(formatDate(QDateTime(), QStringLiteral("jm"), us), QString());
}

TEST(DateFormatterTest, SharedFormattersServeSeveralThreads) {
    const CalendarContext us(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    const CalendarContext de(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const QDateTime base = utc("2026-03-05T00:00:00Z");
    // Expected texts, computed on this thread first.
    std::vector<QString> expectedUs, expectedDe;
    // Steps of 977 seconds reach about 54 hours, so dates as well as times vary among the 200
    // texts.
    for (int i = 0; i < 200; ++i) {
        expectedUs.push_back(formatDate(base.addSecs(i * 977), QStringLiteral("EEEdMMMjm"), us));
        expectedDe.push_back(formatDate(base.addSecs(i * 977), QStringLiteral("EEEdMMMjm"), de));
    }
    // One counter per thread: no two threads write the same element, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) {
        // n is captured by value because the loop changes it while threads are running; the rest
        // is shared by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, n] {
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 200; ++i) {
                    // For the same i, neighbouring threads pick different locales, so both
                    // formatters are in use at the same time.
                    const bool german = (i + n) % 2 == 0;
                    const QString text =
                        formatDate(base.addSecs(i * 977), QStringLiteral("EEEdMMMjm"), german ? de : us);
                    if (text != (german ? expectedDe : expectedUs)[i]) ++mismatches[n];
                }
            }
        });
    }
    // The counters may be read only after all threads have finished.
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quillet::format
