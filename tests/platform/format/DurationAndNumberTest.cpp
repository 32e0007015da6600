/*
 * Compares whole strings produced by DurationFormatter and NumberFormatter with the texts expected
 * for given locales. A table of rows drives one parameterized test, which builds a formatter from
 * the row's settings and formats the row's seconds. Separate tests cover durations that have no
 * text, repeated calls on one formatter, and percentages and plain numbers. Where a call leaves
 * out the locale, the expected text relies on the test environment running in en_US.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "platform/format/DurationFormatter.h"
#include "platform/format/FormatTestSupport.h"
#include "platform/format/NumberFormatter.h"

namespace quillet::format {
namespace {

// One row: the formatter's settings, the input in seconds and the expected text. A
// maximumUnitCount of 0 means no limit: with it, 95400 seconds gives days, hours and minutes,
// while 2 stops after the hours. The locale is read as Latin-1 and the expected text as UTF-8.
struct DurationCase {
    const char* locale;
    DurationUnitsStyle style;
    Units allowed;
    int maximumUnitCount;
    double seconds;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DurationCase; without it a failing row would be printed as raw bytes. The style is cast because
// a scoped enum has no stream output of its own.
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.locale << " style " << static_cast<int>(c.style) << " max " << c.maximumUnitCount << " " << c.seconds << "s";
}

// The table's rows run under the name Styles/DurationTest. The plain TESTs further down share the
// suite name but not this fixture, so they cannot call GetParam().
class DurationTest : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTest, FormatsInAllowedUnits) {
    const DurationCase& c = GetParam();
    const DurationFormatter formatter(c.style, c.allowed, c.maximumUnitCount, QString::fromLatin1(c.locale));
    EXPECT_EQ(formatter.format(c.seconds), QString::fromUtf8(c.expected));
}

constexpr auto Full = DurationUnitsStyle::Full;
constexpr auto Short = DurationUnitsStyle::Short;
constexpr auto Abbreviated = DurationUnitsStyle::Abbreviated;
// A unit left out of the set is carried by the next smaller one: 86400 seconds is "1 day" with
// this set but "24h" with kHourMinute.
const Units kDayHourMinute = Unit::Day | Unit::Hour | Unit::Minute;
const Units kHourMinute = Unit::Hour | Unit::Minute;

// Surplus units are cut, not rounded: 86400 + 3600 + 1800 with a limit of two gives "1 day, 1
// hour". An empty unit in the middle still uses up a place, so 86400 + 1800 gives "1 day" without
// its 30 minutes. Zero falls back to the smallest allowed unit, "0 minutes", and a negative
// duration carries its minus sign once, at the front.
INSTANTIATE_TEST_SUITE_P(
    Styles, DurationTest,
    testing::Values(
        // Full: days, hours and minutes, at most two units.
        DurationCase{"en_US", Full, kDayHourMinute, 2, 5400, "1 hour, 30 minutes"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 300, "5 minutes"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 60, "1 minute"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 32400, "9 hours"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 2700, "45 minutes"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 86400, "1 day"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 172800, "2 days"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 86400 + 3600 + 1800, "1 day, 1 hour"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 86400 + 1800, "1 day"},
        DurationCase{"en_US", Full, kDayHourMinute, 0, 86400 + 3600 + 1800, "1 day, 1 hour, 30 minutes"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 7 * 86400, "7 days"},
        DurationCase{"en_US", Full, Unit::Week | Unit::Day, 0, 9 * 86400, "1 week, 2 days"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, 0, "0 minutes"},
        DurationCase{"en_US", Full, kDayHourMinute, 2, -5400, "-1 hour, 30 minutes"},
        DurationCase{"de_DE", Full, kDayHourMinute, 2, 5400, "1 Stunde, 30 Minuten"},
        DurationCase{"en_GB", Full, kDayHourMinute, 2, 5400, "1 hour, 30 minutes"},
        // Abbreviated: hours and minutes only, no limit; seconds are dropped.
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 900, "15m"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 3600, "1h"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 4500, "1h 15m"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 5430, "1h 30m"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 86400, "24h"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 95400, "26h 30m"},
        DurationCase{"en_US", Abbreviated, kHourMinute, 0, 0, "0m"},
        DurationCase{"de_DE", Abbreviated, kHourMinute, 0, 4500, "1 Std., 15 Min."},
        // Short.
        DurationCase{"en_US", Short, kHourMinute, 0, 3600, "1 hr"},
        DurationCase{"en_US", Short, kHourMinute, 0, 5400, "1 hr, 30 min"},
        DurationCase{"en_GB", Short, kHourMinute, 0, 5400, "1 hr, 30 mins"},
        DurationCase{"de_DE", Short, kHourMinute, 0, 5400, "1 Std., 30 Min."},
        DurationCase{"en_US", Short, Unit::Minute | Unit::Second, 0, 75, "1 min, 15 sec"}));

// NaN, infinity and a set of units without a fixed length in seconds (years, months) give an empty
// text. QString treats null and empty as equal, so these checks accept either.
TEST(DurationTest, NothingToShow) {
    const DurationFormatter formatter(Full, kHourMinute, 0, QStringLiteral("en_US"));
    EXPECT_EQ(formatter.format(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(formatter.format(std::numeric_limits<double>::infinity()), QString());
    EXPECT_EQ(DurationFormatter(Full, Unit::Year | Unit::Month, 0, QStringLiteral("en_US")).format(3600), QString());
}

TEST(DurationTest, RepeatedTextsAndTheUsersLocale) {
    // The test environment runs in en_US; texts come back the same when
    // repeated (they are kept after the first time).
    const DurationFormatter formatter(Abbreviated, kHourMinute);
    // Later rounds repeat the inputs of the first, so a kept text must match a fresh one. Mixing
    // 4500 and -4500 would reveal texts kept without regard to the sign. Half a second below zero
    // shows no minus, since no whole minute remains.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(formatter.format(4500), QStringLiteral("1h 15m"));
        EXPECT_EQ(formatter.format(-4500), QStringLiteral("-1h 15m"));
        EXPECT_EQ(formatter.format(-0.5), QStringLiteral("0m"));
    }
    // Same seconds, other settings: other texts.
    EXPECT_EQ(DurationFormatter(Full, kHourMinute).format(4500), QStringLiteral("1 hour, 15 minutes"));
    // 4500 seconds is 1 hour 15 minutes; the limit of one unit cuts the minutes.
    EXPECT_EQ(DurationFormatter(Full, kHourMinute, 1).format(4500), QStringLiteral("1 hour"));
}

// percent takes a fraction and a number of decimals, so 0.42 with 0 decimals is 42%.
TEST(NumberFormatterTest, PercentagesAndNumbers) {
    EXPECT_EQ(NumberFormatter::percent(0.42, 0, QStringLiteral("en_US")), QStringLiteral("42%"));
    EXPECT_EQ(NumberFormatter::percent(0.42, 0, QStringLiteral("de_DE")), QString::fromUtf8("42\u00A0%"));
    EXPECT_EQ(NumberFormatter::percent(1.0, 0, QStringLiteral("en_US")), QStringLiteral("100%"));
    EXPECT_EQ(NumberFormatter::percent(0.125, 0, QStringLiteral("en_US")), QStringLiteral("12%"));  // half-even
    // 0.125 and 0.375 are exact in binary, so both are true ties: 12.5 goes down to 12 and 37.5 up
    // to 38, the even neighbour in each case.
    EXPECT_EQ(NumberFormatter::percent(0.375, 0, QStringLiteral("en_US")), QStringLiteral("38%"));
    EXPECT_EQ(NumberFormatter::percent(0.4256, 1, QStringLiteral("en_US")), QStringLiteral("42.6%"));
    // The two counts are the minimum and maximum decimals: 0 to 3 leaves 1234.5 unpadded, while 2
    // to 2 below pads 2 to "2.00".
    EXPECT_EQ(NumberFormatter::decimal(1234.5, 0, 3, QStringLiteral("en_US")), QStringLiteral("1,234.5"));
    EXPECT_EQ(NumberFormatter::decimal(1234.5, 0, 3, QStringLiteral("de_DE")), QStringLiteral("1.234,5"));
    EXPECT_EQ(NumberFormatter::decimal(2, 2, 2, QStringLiteral("en_US")), QStringLiteral("2.00"));
    EXPECT_EQ(NumberFormatter::integer(1234567, QStringLiteral("en_US")), QStringLiteral("1,234,567"));
    EXPECT_EQ(NumberFormatter::integer(-42, QStringLiteral("de_DE")), QStringLiteral("-42"));
    // The test environment's locale.
    EXPECT_EQ(NumberFormatter::percent(0.5), QStringLiteral("50%"));
}

}  // namespace
}  // namespace quillet::format
