/*
 * Checks the texts for a span between two instants and for a time seen relative to another, in
 * English and German locales. Inputs are UTC instants, or a ready count with its unit, and a
 * CalendarContext supplies the zone and locale under which they are read. Parameterized tables
 * cover the regular cases; plain tests cover reversed ends, invalid dates, a change of zone and
 * the shorter relative styles. Expected texts are compared to the character, including the kind of
 * space, so different locale data can change them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/format/CalendarContext.h"
#include "platform/format/DateIntervalFormatter.h"
#include "platform/format/FormatTestSupport.h"
#include "platform/format/RelativeDateFormatter.h"

namespace quillet::format {
namespace {

using test::utc;

// ICU 72 spaces an interval's en dash with U+2009 THIN SPACE where the
// locale spaces it, and English times carry U+202F before AM/PM.
#define THIN "\u2009"
// Being string literals, these macros join with the literals beside them at compile time, which a
// const char* could not do. They also make visible which kind of space a text expects.
#define NNBSP "\u202F"

// One row: from and to are ISO instants in UTC, while expected holds the text in Berlin time. The
// skeleton names the wanted fields; their order and punctuation come from the locale.
struct IntervalCase {
    const char* locale;
    const char* skeleton;
    const char* from;
    const char* to;
    const char* expected;
};

// Prints the inputs alone, since a failed comparison already shows the expected text.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.locale << " " << c.skeleton << " " << c.from << " to " << c.to;
}

class IntervalTest : public testing::TestWithParam<IntervalCase> {};

// Berlin is fixed for the table, so the rows vary in locale, skeleton and instants. For example,
// 08:05Z on 5 March is shown as 9:05.
TEST_P(IntervalTest, FormatsTheSpanOnce) {
    const IntervalCase& c = GetParam();
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QString::fromLatin1(c.locale));
    const auto formatter = DateIntervalFormatter::fromSkeleton(QString::fromLatin1(c.skeleton), cal);
    // A non-fatal check: if the skeleton is rejected, the text is still compared and both failures
    // are reported.
    EXPECT_TRUE(formatter.isValid());
    EXPECT_EQ(formatter.format(utc(c.from), utc(c.to)), QString::fromUtf8(c.expected));
}

// 5 March 2026 is a Thursday; times are Berlin times (UTC+1).
INSTANTIATE_TEST_SUITE_P(
    Locales, IntervalTest,
    testing::Values(
        // Several days.
        IntervalCase{"en_US", "EEEdMMM", "2026-03-05T08:00:00Z", "2026-03-07T09:00:00Z",
                     "Thu, Mar 5" THIN "–" THIN "Sat, Mar 7"},
        IntervalCase{"en_GB", "EEEdMMM", "2026-03-05T08:00:00Z", "2026-03-07T09:00:00Z",
                     "Thu 5" THIN "–" THIN "Sat 7 Mar"},
        IntervalCase{"de_DE", "EEEdMMM", "2026-03-05T08:00:00Z", "2026-03-07T09:00:00Z", "Do., 5. – Sa., 7. März"},
        IntervalCase{"en_US", "EEEdMMM", "2026-03-30T08:00:00Z", "2026-04-02T09:00:00Z",
                     "Mon, Mar 30" THIN "–" THIN "Thu, Apr 2"},
        // One day: the date alone.
        IntervalCase{"en_US", "EEEdMMM", "2026-03-05T08:00:00Z", "2026-03-05T20:00:00Z", "Thu, Mar 5"},
        IntervalCase{"de_DE", "EEEdMMM", "2026-03-05T08:00:00Z", "2026-03-05T20:00:00Z", "Do., 5. März"},
        // Times on one day share the AM/PM marker.
        IntervalCase{"en_US", "jm", "2026-03-05T08:05:00Z", "2026-03-05T09:30:00Z", "9:05" THIN "–" THIN "10:30" NNBSP "AM"},
        IntervalCase{"en_US", "jm", "2026-03-05T08:00:00Z", "2026-03-05T12:00:00Z",
                     "9:00" NNBSP "AM" THIN "–" THIN "1:00" NNBSP "PM"},
        IntervalCase{"en_GB", "jm", "2026-03-05T08:05:00Z", "2026-03-05T09:30:00Z", "09:05–10:30"},
        IntervalCase{"de_DE", "jm", "2026-03-05T08:05:00Z", "2026-03-05T09:30:00Z", "09:05–10:30 Uhr"},
        IntervalCase{"en_US", "jm", "2026-03-05T08:05:00Z", "2026-03-05T08:05:00Z", "9:05" NNBSP "AM"},
        // Times across midnight stay times: no dates are added.
        IntervalCase{"en_US", "jm", "2026-03-05T22:00:00Z", "2026-03-06T00:00:00Z",
                     "11:00" NNBSP "PM" THIN "–" THIN "1:00" NNBSP "AM"},
        IntervalCase{"de_DE", "jm", "2026-03-05T22:00:00Z", "2026-03-06T00:00:00Z", "23:00" THIN "–" THIN "01:00"},
        // A span across the spring-forward gap shows the wall times.
        IntervalCase{"en_GB", "jm", "2026-03-29T00:30:00Z", "2026-03-29T01:30:00Z", "01:30–03:30"}));

// The ends are neither swapped nor rejected when the end comes first, so a caller who wants them
// in order has to sort them beforehand.
TEST(IntervalTest, EndBeforeStartIsFormattedAsGiven) {
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const auto days = DateIntervalFormatter::fromSkeleton(QStringLiteral("EEEdMMM"), cal);
    EXPECT_EQ(days.format(utc("2026-03-07T08:00:00Z"), utc("2026-03-05T08:00:00Z")),
              QString::fromUtf8("Sat, Mar 7" THIN "–" THIN "Thu, Mar 5"));
    const auto times = DateIntervalFormatter::fromSkeleton(QStringLiteral("jm"), cal);
    // 10:00Z and 09:00Z are 11:00 and 10:00 in Berlin. Both fall in the morning, so the reversed
    // span still shares one AM marker.
    EXPECT_EQ(times.format(utc("2026-03-05T10:00:00Z"), utc("2026-03-05T09:00:00Z")),
              QString::fromUtf8("11:00" THIN "–" THIN "10:00" NNBSP "AM"));
    // An invalid end gives an empty text instead of a half-filled span.
    EXPECT_EQ(times.format(QDateTime(), utc("2026-03-05T09:00:00Z")), QString());
    // A default-constructed formatter has no skeleton and gives an empty text even for valid
    // dates.
    EXPECT_EQ(DateIntervalFormatter().format(utc("2026-03-05T09:00:00Z"), utc("2026-03-05T10:00:00Z")), QString());
}

// The same two instants are formatted under two zones, so any difference in the texts comes from
// the calendar and not from the input.
TEST(IntervalTest, CalendarZoneDecidesWhetherEndsShareADay) {
    // 23:30 to 00:30 in New York is the same span as 05:30 to 06:30 in Berlin.
    const QDateTime from = utc("2026-03-06T04:30:00Z");
    // New York is five hours behind UTC on this date and Berlin one hour ahead, so the span runs
    // from 23:30 on 5 March to 00:30 on 6 March in one, and from 05:30 to 06:30 on 6 March in the
    // other.
    const QDateTime to = utc("2026-03-06T05:30:00Z");
    const CalendarContext newYork(QStringLiteral("America/New_York"), QStringLiteral("en_GB"));
    const CalendarContext berlin(QStringLiteral("Europe/Berlin"), QStringLiteral("en_GB"));
    // The ends lie on different days here, which brings the spaced dash; in Berlin they share a
    // day and the dash stands without spaces.
    EXPECT_EQ(formatDateInterval(from, to, QStringLiteral("jm"), newYork), QString::fromUtf8("23:30" THIN "–" THIN "00:30"));
    EXPECT_EQ(formatDateInterval(from, to, QStringLiteral("jm"), berlin), QStringLiteral("05:30–06:30"));
    // With a date skeleton the same hour becomes two dates, because midnight in New York falls
    // between the ends.
    EXPECT_EQ(formatDateInterval(from, to, QStringLiteral("EEEdMMM"), newYork),
              QString::fromUtf8("Thu 5" THIN "–" THIN "Fri 6 Mar"));
}

// ---------------------------------------------------------------------------
// Relative texts.

struct RelativeValueCase {
    // The value is signed: negative counts lie in the past, positive ones in the future.
    const char* locale;
    RelativePresentation presentation;
    double value;
    RelativeUnit unit;
    const char* expected;
};

// The presentation is printed because some rows differ in nothing else among their inputs, such as
// -1 day in en_US, which is "yesterday" when named and "1 day ago" when numeric.
void PrintTo(const RelativeValueCase& c, std::ostream* os) {
    *os << c.locale << (c.presentation == RelativePresentation::Named ? " named " : " numeric ") << c.value << " unit " << static_cast<int>(c.unit);
}

class RelativeValueTest : public testing::TestWithParam<RelativeValueCase> {};

// The row supplies the count and unit directly, so no dates are compared here; the calendar's zone
// stays at UTC and its locale varies.
TEST_P(RelativeValueTest, NamesOrCounts) {
    const RelativeValueCase& c = GetParam();
    const CalendarContext cal(QStringLiteral("UTC"), QString::fromLatin1(c.locale));
    const RelativeDateFormatter formatter(c.presentation, RelativeUnitsStyle::Wide, cal);
    EXPECT_EQ(formatter.format(c.value, c.unit), QString::fromUtf8(c.expected));
}

constexpr auto Named = RelativePresentation::Named;
constexpr auto Numeric = RelativePresentation::Numeric;

// Named uses a word where the locale has one and falls back to a count otherwise. German has words
// for two days away, "vorgestern" and "übermorgen", where English counts; at three days German
// counts as well. Numeric keeps counting even at zero, which takes the future form: "in 0 days".
INSTANTIATE_TEST_SUITE_P(
    Locales, RelativeValueTest,
    testing::Values(RelativeValueCase{"en_US", Named, -2, RelativeUnit::Day, "2 days ago"},
                    RelativeValueCase{"en_US", Named, -1, RelativeUnit::Day, "yesterday"},
                    RelativeValueCase{"en_US", Named, 0, RelativeUnit::Day, "today"},
                    RelativeValueCase{"en_US", Named, 1, RelativeUnit::Day, "tomorrow"},
                    RelativeValueCase{"en_US", Named, 2, RelativeUnit::Day, "in 2 days"},
                    RelativeValueCase{"en_US", Named, 0, RelativeUnit::Second, "now"},
                    RelativeValueCase{"en_US", Named, 1, RelativeUnit::Week, "next week"},
                    RelativeValueCase{"en_US", Named, 5, RelativeUnit::Hour, "in 5 hours"},
                    RelativeValueCase{"en_US", Numeric, -1, RelativeUnit::Day, "1 day ago"},
                    RelativeValueCase{"en_US", Numeric, 0, RelativeUnit::Day, "in 0 days"},
                    RelativeValueCase{"en_US", Numeric, 1, RelativeUnit::Day, "in 1 day"},
                    RelativeValueCase{"en_GB", Named, 1, RelativeUnit::Day, "tomorrow"},
                    RelativeValueCase{"de_DE", Named, -2, RelativeUnit::Day, "vorgestern"},
                    RelativeValueCase{"de_DE", Named, -1, RelativeUnit::Day, "gestern"},
                    RelativeValueCase{"de_DE", Named, 0, RelativeUnit::Day, "heute"},
                    RelativeValueCase{"de_DE", Named, 1, RelativeUnit::Day, "morgen"},
                    RelativeValueCase{"de_DE", Named, 2, RelativeUnit::Day, "übermorgen"},
                    RelativeValueCase{"de_DE", Named, 3, RelativeUnit::Day, "in 3 Tagen"},
                    RelativeValueCase{"de_DE", Numeric, 1, RelativeUnit::Day, "in 1 Tag"}));

// The date is a UTC instant; the moment it is seen from is fixed in the test body and shared by
// the rows.
struct RelativeDateCase {
    RelativePresentation presentation;
    const char* date;
    const char* expected;
};

// Two rows use the same date and differ in presentation, so both are printed to tell them apart.
void PrintTo(const RelativeDateCase& c, std::ostream* os) {
    *os << (c.presentation == RelativePresentation::Named ? "named " : "numeric ") << c.date;
}

class RelativeDateTest : public testing::TestWithParam<RelativeDateCase> {};

// Seen from Thursday 5 March 2026, 10:00 in Berlin.
TEST_P(RelativeDateTest, LargestUnitInWhichTheyDiffer) {
    const RelativeDateCase& c = GetParam();
    // The zone matters for units of a day and more, which follow the Berlin calendar. On 14 April
    // summer time applies, so 08:00Z is 10:00 there, the same wall time as the reference.
    const CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const RelativeDateFormatter formatter(c.presentation, RelativeUnitsStyle::Wide, cal);
    // The first argument is the date described and the second the moment it is seen from; swapping
    // them would turn "tomorrow" into "yesterday".
    EXPECT_EQ(formatter.format(utc(c.date), utc("2026-03-05T09:00:00Z")), QString::fromUtf8(c.expected));
}

// The largest unit with a nonzero whole difference is chosen, and the rest is cut. 10:30Z is 90
// minutes ahead and gives "in 1 hour"; 15 March is ten days ahead, one whole week, and gives "next
// week"; 19 March is exactly two weeks. 14 April is one month and some days away, so it gives
// "next month". A difference of 400 milliseconds has no whole second and counts as "now".
INSTANTIATE_TEST_SUITE_P(
    Units, RelativeDateTest,
    testing::Values(RelativeDateCase{Named, "2026-03-05T09:00:00Z", "now"},
                    RelativeDateCase{Named, "2026-03-05T09:00:00.400Z", "now"},
                    RelativeDateCase{Numeric, "2026-03-05T09:00:00Z", "in 0 seconds"},
                    RelativeDateCase{Named, "2026-03-05T09:00:45Z", "in 45 seconds"},
                    RelativeDateCase{Named, "2026-03-05T09:25:00Z", "in 25 minutes"},
                    RelativeDateCase{Named, "2026-03-05T10:30:00Z", "in 1 hour"},
                    RelativeDateCase{Named, "2026-03-05T06:00:00Z", "3 hours ago"},
                    RelativeDateCase{Named, "2026-03-06T15:00:00Z", "tomorrow"},
                    RelativeDateCase{Numeric, "2026-03-06T15:00:00Z", "in 1 day"},
                    RelativeDateCase{Named, "2026-03-04T08:00:00Z", "yesterday"},
                    RelativeDateCase{Named, "2026-03-08T09:00:00Z", "in 3 days"},
                    RelativeDateCase{Named, "2026-03-15T09:00:00Z", "next week"},
                    RelativeDateCase{Named, "2026-03-19T09:00:00Z", "in 2 weeks"},
                    RelativeDateCase{Named, "2026-04-14T08:00:00Z", "next month"},
                    RelativeDateCase{Named, "2025-03-05T09:00:00Z", "last year"}));

// The tables above use the Wide style throughout; this test covers Short and Narrow.
TEST(RelativeDateTest, UnitsStylesAndInvalidDates) {
    const CalendarContext cal(QStringLiteral("UTC"), QStringLiteral("en_US"));
    EXPECT_EQ(RelativeDateFormatter(Named, RelativeUnitsStyle::Short, cal).format(2, RelativeUnit::Hour),
              QStringLiteral("in 2 hr."));
    // The sign decides the wording in Narrow too: -2 hours is "2h ago" and 2 hours, below, is "in
    // 2h".
    EXPECT_EQ(RelativeDateFormatter(Named, RelativeUnitsStyle::Narrow, cal).format(-2, RelativeUnit::Hour),
              QStringLiteral("2h ago"));
    EXPECT_EQ(RelativeDateFormatter(Named, RelativeUnitsStyle::Narrow, cal).format(2, RelativeUnit::Hour),
              QStringLiteral("in 2h"));
    // An invalid date gives an empty text, even though the reference moment is valid.
    EXPECT_EQ(RelativeDateFormatter(Named, RelativeUnitsStyle::Wide, cal).format(QDateTime(), utc("2026-03-05T09:00:00Z")),
              QString());
}

}  // namespace
}  // namespace quillet::format
