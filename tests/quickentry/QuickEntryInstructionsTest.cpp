/*
 * Checks the instruction text that quickEntryInstructions builds for the language model from a
 * moment, the calendar names and a calendar context. The tests pass fixed moments and compare
 * either the whole text or the parts that depend on the case, such as a year's end or another time
 * zone. The last test sends prewarmLanguageModel through a LanguageModel to a fake backend and
 * checks that it depends on the model's availability.
 */
#include "quickentry/QuickEntryInstructions.h"

#include <gtest/gtest.h>

#include "platform/app/FakeTime.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"
#include "quickentry/QuickEntryTestSupport.h"

namespace quillet {
namespace {

using test::local;

// Holds the fixed wording once, so a change to the instructions is made here and not in each test.
// The three bytes in the last part are the UTF-8 form of a right arrow.
QString expectedText(const QString& now, const QString& nextDays, const QString& calendars) {
    return QStringLiteral("Turn the user's note into one calendar event.\nNow: ") + now + QStringLiteral(". Next days: ") +
           nextDays +
           QStringLiteral(".\nA bare hour from 1 to 7, as in \"lunch at 1\", is in the afternoon.\nCalendars: ") +
           calendars +
           QString::fromUtf8(".\nExample: \"Coffee with Ilvane at Blue Bottle tomorrow 9:30\" \xe2\x86\x92 title \"Coffee "
                             "with Ilvane\", location \"Blue Bottle\", startTime \"09:30\".");
}

// The 59 seconds are cut off, not rounded up to 09:06. The list of days starts tomorrow and has
// six entries, and the ampersand in a calendar's name stays as it is.
TEST(QuickEntryInstructions, Text) {
    EXPECT_EQ(quickEntryInstructions(local(2026, 12, 15, 9, 5, 59), {"Work", "Home & Garden"}, test::berlin()),
              expectedText("Tuesday 2026-12-15 09:05",
                           "Wednesday 2026-12-16, Thursday 2026-12-17, Friday 2026-12-18, Saturday 2026-12-19, "
                           "Sunday 2026-12-20, Monday 2026-12-21",
                           "Work, Home & Garden"));
}

TEST(QuickEntryInstructions, NoCalendars) {
    const QString text = quickEntryInstructions(local(2026, 12, 15, 9, 5), {}, test::berlin());
    const QStringList lines = text.split(u'\n');
    // Must hold before lines[3] is read; the calendars are on the fourth of the five lines.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], "Calendars: none.");
}

TEST(QuickEntryInstructions, AcrossTheYearsEnd) {
    EXPECT_EQ(quickEntryInstructions(local(2026, 12, 31, 23, 59), {"Work"}, test::berlin()),
              expectedText("Thursday 2026-12-31 23:59",
                           "Friday 2027-01-01, Saturday 2027-01-02, Sunday 2027-01-03, Monday 2027-01-04, "
                           "Tuesday 2027-01-05, Wednesday 2027-01-06",
                           "Work"));
}

// English names, Western digits and Gregorian years whatever the user's
// locale and calendar system; days and time in the user's zone.
TEST(QuickEntryInstructions, FixedLocaleUsersZone) {
    // In December Tokyo is nine hours ahead of UTC and Cairo two, so 23:30 becomes 08:30 and 01:30
    // on the next day. A Thai Buddhist year would read 2569.
    const QDateTime now(QDate(2026, 12, 15), QTime(23, 30), Qt::UTC);
    const format::CalendarContext tokyoThai(QStringLiteral("Asia/Tokyo"), QStringLiteral("th_TH"));
    const format::CalendarContext cairo(QStringLiteral("Africa/Cairo"), QStringLiteral("ar_EG"));
    EXPECT_TRUE(quickEntryInstructions(now, {}, tokyoThai).contains("Now: Wednesday 2026-12-16 08:30. Next days: Thursday 2026-12-17,"));
    EXPECT_TRUE(quickEntryInstructions(now, {}, cairo).contains("Now: Wednesday 2026-12-16 01:30."));
}

TEST(QuickEntryInstructions, PrewarmOnlyWhenAvailable) {
    FakeTime time(local(2026, 12, 15, 9));
    auto backend = std::make_shared<model::FakeModelBackend>(time);
    model::LanguageModel model(backend);
    prewarmLanguageModel(model);
    EXPECT_EQ(backend->prewarms(), QStringList{"Calendar assistant"});
    backend->setAvailability(model::Availability::notReady);
    prewarmLanguageModel(model);
    // Still the one prewarm from before: with the model not ready, nothing more reaches the
    // backend. Prewarming also never counts as a request.
    EXPECT_EQ(backend->prewarms().size(), 1);
    EXPECT_TRUE(backend->requests().empty());
}

}  // namespace
}  // namespace quillet
