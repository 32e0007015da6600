/*
 * Runs the date recognizer over tables of titles and compares the phrase it finds, the moment that
 * phrase means and the length of a span. Each row goes through firstMatch together with an
 * explicit "now", so results never depend on the clock of the machine. Two helpers walk the
 * tables: expectRows uses one time for a whole table and names the phrase as text, while
 * expectDatedRows takes a time from each row and checks the exact position through brackets. The
 * later tests change locale, zone or season, and a few go through DateTextParser to see how it
 * turns a match into days and minutes.
 */
#include "quickentry/DateRecognizer.h"

#include <gtest/gtest.h>

#include "quickentry/DateTextParser.h"
#include "quickentry/QuickEntryTestSupport.h"

namespace quillet {
namespace {

using test::local;
using test::pinnedNow;

// Durations are in seconds, and kDay is a day of 24 hours. Days with a clock change therefore need
// their hours written out.
constexpr double kHour = 3600;
constexpr double kDay = 86400;

// One title with its expected match. A row with a phrase but no duration demands a duration of
// exactly 0, meaning no span was found. A row without a phrase leaves the date at its invalid
// default, which is never compared.
struct Row {
    const char* text;
    const char* phrase;  // nullptr: no date phrase
    QDateTime date = {};
    double duration = 0;
};

// Reads each row at the same time. Position and length count QString units, not bytes, so the text
// is converted from UTF-8 before the phrase is cut out; with "–" or "ß" in a title, byte offsets
// would be wrong.
void expectRows(const DateRecognizer& recognizer, const QDateTime& now, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        const std::optional<DateMatch> match = recognizer.firstMatch(text, now);
        if (!row.phrase) {
            // The match is read only if there is one, since the message is built just when the
            // expectation fails.
            EXPECT_FALSE(match) << "found: " << (match ? text.mid(match->position, match->length).toStdString() : "");
            continue;
        }
        // A missing match ends the whole function, because the lines below read through it. The
        // remaining rows of that table are then not checked.
        ASSERT_TRUE(match);
        EXPECT_EQ(text.mid(match->position, match->length), QString::fromUtf8(row.phrase));
        EXPECT_EQ(match->date, row.date);
        EXPECT_EQ(match->duration, row.duration);
        // The pinned time has 40 seconds in it. A date worked out from "now" must not carry them
        // along.
        EXPECT_EQ(match->date.time().second(), 0);
    }
}

// The rows below read at Wednesday 4 March 2026, 10:00:40 in Berlin, en_US.
const DateRecognizer& recognizer() {
    // Built on first use and shared by the tests. That works because "now" is passed with each
    // call and is not stored in the recognizer.
    static const DateRecognizer r(test::berlin());
    return r;
}

// A time without a day lies on the current day, even if it has passed: "1:30 A.M." read at ten
// gives 01:30 of the same day, not of the next. A day word alone has a default hour, such as 20:00
// for tonight, 9:00 for morning and 14:00 for afternoon, and a time written beside it replaces
// that hour.
TEST(DateRecognizer, Times) {
    // Without am or pm, a single digit from 1 to 7 means the afternoon: "at 3" is 15:00 and "at 7"
    // is 19:00, but "at 8" stays 8:00. A leading zero switches this off, so "at 07" is 7:00. A
    // word for the part of the day decides first: "tonight at 9" is 21:00, and "tomorrow morning
    // at 7" stays at 7:00. A malformed time gives no match at all, not a shorter one: "13:30:15"
    // is not read as 13:30.
    expectRows(recognizer(), pinnedNow(), {
        {"Call 1pm", "1pm", local(2026, 3, 4, 13)},
        {"Call 1 PM", "1 PM", local(2026, 3, 4, 13)},
        {"Call 1:30 p.m.", "1:30 p.m.", local(2026, 3, 4, 13, 30)},
        {"Call 1:30 A.M. sharp", "1:30 A.M.", local(2026, 3, 4, 1, 30)},
        {"Call 12am", "12am", local(2026, 3, 4, 0)},
        {"Call 12pm", "12pm", local(2026, 3, 4, 12)},
        {"Call 13:30", "13:30", local(2026, 3, 4, 13, 30)},
        {"Call 08:30", "08:30", local(2026, 3, 4, 8, 30)},
        {"Call 1:30", "1:30", local(2026, 3, 4, 13, 30)},  // one digit, 1 to 7: the afternoon
        {"Call 9:15", "9:15", local(2026, 3, 4, 9, 15)},
        {"Call at 3", "at 3", local(2026, 3, 4, 15)},
        {"Call at 7", "at 7", local(2026, 3, 4, 19)},
        {"Call at 8", "at 8", local(2026, 3, 4, 8)},
        {"Call at 07", "at 07", local(2026, 3, 4, 7)},
        {"Call at 12", "at 12", local(2026, 3, 4, 12)},
        {"Call at 0", "at 0", local(2026, 3, 4, 0)},
        {"Call at 15", "at 15", local(2026, 3, 4, 15)},
        {"Call at 3pm", "at 3pm", local(2026, 3, 4, 15)},
        {"Call @ 3pm", "@ 3pm", local(2026, 3, 4, 15)},
        {"Call @3pm", "@3pm", local(2026, 3, 4, 15)},
        {"Lunch at noon", "at noon", local(2026, 3, 4, 12)},
        {"Snack midnight", "midnight", local(2026, 3, 4, 0)},
        {"Dinner tonight", "tonight", local(2026, 3, 4, 20)},
        {"Dinner tonight at 9", "tonight at 9", local(2026, 3, 4, 21)},
        {"Dinner at 9 tonight", "at 9 tonight", local(2026, 3, 4, 21)},
        {"Gym tomorrow morning", "tomorrow morning", local(2026, 3, 5, 9)},
        {"Gym tomorrow morning at 7", "tomorrow morning at 7", local(2026, 3, 5, 7)},
        {"Tea this afternoon", "this afternoon", local(2026, 3, 4, 14)},
        {"Drinks Friday evening at 7", "Friday evening at 7", local(2026, 3, 6, 19)},
        {"Drinks at 7 Friday evening", "at 7 Friday evening", local(2026, 3, 6, 19)},
        // Not times of ours, and none that the parser's patterns would see.
        {"Call at 24", nullptr},
        {"Call at 3x", nullptr},
        {"Call at3pm", nullptr},
        {"Call 13pm", nullptr},
        {"Call 9:75", nullptr},
        {"Call 3 o'clock", nullptr},
        {"Call 1 p.m", nullptr},
        {"Call 13:30:15", nullptr},
        {"Fri night party", "Fri", local(2026, 3, 6)},  // "night" is no time word of the parser
    });
}

// The marker of the end also serves the start, as long as the start then comes first: "2-4pm" runs
// from 14:00 to 16:00. In "11-1pm" a shared pm would put the start at 23:00, after the end, so it
// is 11:00 and the span is two hours. An end that is earlier on the clock falls on the next day:
// "10pm-2am" is 22:00 to 02:00, four hours.
TEST(DateRecognizer, TimeSpans) {
    // Two bare numbers are not enough: "2-4" could be anything, while the minutes in "9-11:30"
    // make it a span of 2.5 hours. The blanks around a dash have to match, so "2pm -4pm" yields
    // only its first time. When no span can be formed, whatever part is a time by itself is still
    // reported.
    expectRows(recognizer(), pinnedNow(), {
        {"Review 2-4pm", "2-4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review 2 - 4pm", "2 - 4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review 2 to 4pm", "2 to 4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review 2–4pm", "2–4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review from 2:30 to 4pm", "from 2:30 to 4pm", local(2026, 3, 4, 14, 30), 1.5 * kHour},
        {"Review at 2-4pm", "at 2-4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review at 2 until 4pm", "at 2 until 4pm", local(2026, 3, 4, 14), 2 * kHour},
        {"Review 10am–noon", "10am–noon", local(2026, 3, 4, 10), 2 * kHour},
        {"Review 2pm until 5pm", "2pm until 5pm", local(2026, 3, 4, 14), 3 * kHour},
        {"Review 2pm till 5pm", "2pm till 5pm", local(2026, 3, 4, 14), 3 * kHour},
        {"Review 2pm through 5pm", "2pm through 5pm", local(2026, 3, 4, 14), 3 * kHour},
        {"Review 2pm thru 5pm", "2pm thru 5pm", local(2026, 3, 4, 14), 3 * kHour},
        {"Review 9-11:30", "9-11:30", local(2026, 3, 4, 9), 2.5 * kHour},
        {"Review 1:00-3:00", "1:00-3:00", local(2026, 3, 4, 13), 2 * kHour},
        {"Review 13:00-15:00", "13:00-15:00", local(2026, 3, 4, 13), 2 * kHour},
        {"Class 11-1pm", "11-1pm", local(2026, 3, 4, 11), 2 * kHour},
        {"Party 10pm-2am", "10pm-2am", local(2026, 3, 4, 22), 4 * kHour},
        {"Party tonight 8-10:30", "tonight 8-10:30", local(2026, 3, 4, 20), 2.5 * kHour},
        {"Review Fri 2-4pm", "Fri 2-4pm", local(2026, 3, 6, 14), 2 * kHour},
        {"Review 2-4pm Fri", "2-4pm Fri", local(2026, 3, 6, 14), 2 * kHour},
        // A start that is no time by itself only before "-", "–" or "to".
        {"Review 2 until 4pm", "4pm", local(2026, 3, 4, 16)},
        {"Review from 2 until 4pm", "4pm", local(2026, 3, 4, 16)},
        {"Review 2-4", nullptr},
        {"Review 2pm -4pm", "2pm", local(2026, 3, 4, 14)},
    });
}

// A bare weekday is the nearest one from today on, so read on a Wednesday "wednesday" is today and
// "Tue" is six days ahead. "next" adds a week to that day: "Fri" is 6 March and "next Fri" is 13
// March. "last" goes back to the one before today, 27 February for Friday. A day without a time
// gives the start of that day.
TEST(DateRecognizer, Days) {
    // A date without a year is never in the past: "2/3" read in March 2026 is 3 February 2027. A
    // written year is taken as it stands, so 2025-05-12 stays in the past. Amounts count from
    // today, by the calendar for months and years: "in a month" is 4 April. A date that cannot
    // exist, such as 2/30, is refused and not moved to a nearby day. Joining words like "by" and
    // "on" belong to the phrase, since the phrase is what marks the date in the title.
    expectRows(recognizer(), pinnedNow(), {
        {"Lunch today", "today", local(2026, 3, 4)},
        {"Lunch tomorrow", "tomorrow", local(2026, 3, 5)},
        {"Lunch yesterday", "yesterday", local(2026, 3, 3)},
        {"Lunch Fri", "Fri", local(2026, 3, 6)},
        {"Lunch FRIDAY", "FRIDAY", local(2026, 3, 6)},
        {"Lunch Thurs.", "Thurs.", local(2026, 3, 5)},
        {"Lunch Tue", "Tue", local(2026, 3, 10)},
        {"Lunch wednesday", "wednesday", local(2026, 3, 4)},  // today is a Wednesday
        {"Lunch this Wed", "this Wed", local(2026, 3, 4)},
        {"Lunch next Wed", "next Wed", local(2026, 3, 11)},
        {"Lunch last Wed", "last Wed", local(2026, 2, 25)},
        {"Lunch this Fri", "this Fri", local(2026, 3, 6)},
        {"Lunch next Fri", "next Fri", local(2026, 3, 13)},
        {"Lunch last Fri", "last Fri", local(2026, 2, 27)},
        {"Lunch May 5", "May 5", local(2026, 5, 5)},
        {"Lunch may 5th", "may 5th", local(2026, 5, 5)},
        {"Lunch 5th of May", "5th of May", local(2026, 5, 5)},
        {"Lunch 5 May 2027", "5 May 2027", local(2027, 5, 5)},
        {"Lunch May 5th, 2027", "May 5th, 2027", local(2027, 5, 5)},
        {"Lunch Sept. 14", "Sept. 14", local(2026, 9, 14)},
        {"Lunch Mar 4", "Mar 4", local(2026, 3, 4)},     // today counts
        {"Lunch Feb 2", "Feb 2", local(2027, 2, 2)},     // passed: next year's
        {"Lunch Feb 29", "Feb 29", local(2028, 2, 29)},  // the next year that has one
        {"Lunch Fri, May 8", "Fri, May 8", local(2026, 5, 8)},
        {"Lunch 5/12", "5/12", local(2026, 5, 12)},
        {"Lunch 5/12/27", "5/12/27", local(2027, 5, 12)},
        {"Lunch 12/31/2026", "12/31/2026", local(2026, 12, 31)},
        {"Lunch 2/3", "2/3", local(2027, 2, 3)},
        {"Lunch 2026-05-12", "2026-05-12", local(2026, 5, 12)},
        {"Lunch 2026/05/12", "2026/05/12", local(2026, 5, 12)},
        {"Lunch 2025-05-12", "2025-05-12", local(2025, 5, 12)},
        {"Lunch in 3 days", "in 3 days", local(2026, 3, 7)},
        {"Lunch in two weeks", "in two weeks", local(2026, 3, 18)},
        {"Lunch in a month", "in a month", local(2026, 4, 4)},
        {"Lunch in 1 year", "in 1 year", local(2027, 3, 4)},
        {"Lunch 2 days ago", "2 days ago", local(2026, 3, 2)},
        {"Lunch twenty-one days ago", "twenty-one days ago", local(2026, 2, 11)},
        {"Lunch a week ago", "a week ago", local(2026, 2, 25)},
        {"Report by Friday", "by Friday", local(2026, 3, 6)},
        {"Lunch on May 5", "on May 5", local(2026, 5, 5)},
        {"Submit by 5pm", "5pm", local(2026, 3, 4, 17)},  // "by" only before a day
        {"Dentist 3pm tomorrow", "3pm tomorrow", local(2026, 3, 5, 15)},
        {"Dentist 3pm on Friday", "3pm on Friday", local(2026, 3, 6, 15)},
        {"Dentist Fri, 1pm", "Fri, 1pm", local(2026, 3, 6, 13)},
        {"Dentist Fri at 1pm", "Fri at 1pm", local(2026, 3, 6, 13)},
        {"Dentist Fri @ 1pm", "Fri @ 1pm", local(2026, 3, 6, 13)},
        {"Flight May 5th 2027 at 6:45 a.m.", "May 5th 2027 at 6:45 a.m.", local(2027, 5, 5, 6, 45)},
        {"Lunch 31/12", nullptr},   // no month 31 in en_US
        {"Lunch 2/30", nullptr},
        {"Lunch 5.12", nullptr},    // en_US writes no dots
        {"Lunch May", nullptr},     // a month alone
        {"Lunch May 32", nullptr},
        {"Lunch in 5 minutes", nullptr},  // the parser's own rule, not ours
    });
}

// The duration is the distance between the two starts and does not count the last day: "Mon to
// Wed" is 2 days, though it touches three. The end is looked for after the start, so "Mon to Mon"
// is a full week and not zero, and "Dec 30 - Jan 2" crosses into the next year for 3 days.
TEST(DateRecognizer, DaySpans) {
    // With a time on both ends the exact distance counts: Friday 9:00 to Sunday 17:00 is 48 + 8 =
    // 56 hours. Both ends need a time or neither, otherwise only the first day is found. An end
    // before the start also leaves just the first part, as with the two June dates, unless that
    // part is glued to the rest as in "May 5-3".
    expectRows(recognizer(), pinnedNow(), {
        {"Offsite Mon to Wed", "Mon to Wed", local(2026, 3, 9), 2 * kDay},
        {"Offsite Mon-Wed", "Mon-Wed", local(2026, 3, 9), 2 * kDay},
        {"Offsite Mon – Wed", "Mon – Wed", local(2026, 3, 9), 2 * kDay},
        {"Offsite from Mon until Wed", "from Mon until Wed", local(2026, 3, 9), 2 * kDay},
        {"Offsite Mon through Wed", "Mon through Wed", local(2026, 3, 9), 2 * kDay},
        {"Trip Fri to Mon", "Fri to Mon", local(2026, 3, 6), 3 * kDay},
        {"Trip Mon to Mon", "Mon to Mon", local(2026, 3, 9), 7 * kDay},
        {"Party May 5-7", "May 5-7", local(2026, 5, 5), 2 * kDay},
        {"Party May 5 to 7", "May 5 to 7", local(2026, 5, 5), 2 * kDay},
        {"Party 5–7 May", "5–7 May", local(2026, 5, 5), 2 * kDay},
        {"Trip Dec 30 - Jan 2", "Dec 30 - Jan 2", local(2026, 12, 30), 3 * kDay},
        {"Trip 2026-06-10 to 2026-06-12", "2026-06-10 to 2026-06-12", local(2026, 6, 10), 2 * kDay},
        {"Trip today to Friday", "today to Friday", local(2026, 3, 4), 2 * kDay},
        {"Trip Fri 9am - Sun 5pm", "Fri 9am - Sun 5pm", local(2026, 3, 6, 9), 56 * kHour},
        {"Trip Fri 9am to Thu 5pm", "Fri 9am", local(2026, 3, 6, 9)},  // ends before it starts
        {"Trip Mon to Wed 5pm", "Mon", local(2026, 3, 9)},             // no span of days with a time
        {"Trip Mon -Wed", "Mon", local(2026, 3, 9)},
        {"Trip May 5-3", nullptr},  // no span, and "5" is glued to what follows
        {"Trip 2026-06-12 to 2026-06-10", "2026-06-12", local(2026, 6, 12)},
    });
}

// A row read at its own time. The brackets in `marked` show where the phrase
// lies in the text; a row without them finds no date phrase.
struct DatedRow {
    // Kept per row, since these tables test what happens near the ends of months and years.
    QDateTime now;
    const char* marked;
    QDateTime date = {};
    double duration = 0;
};

// Works like expectRows, but checks where the phrase lies and not only how it reads. That matters
// when the same words occur twice or when a joining word must be included.
void expectDatedRows(const DateRecognizer& recognizer, const std::vector<DatedRow>& rows) {
    for (const DatedRow& row : rows) {
        SCOPED_TRACE(row.marked);
        QString text = QString::fromUtf8(row.marked);
        // Both places are taken before the brackets are removed. Nothing is removed in front of
        // the opening one, so its index is also the start in the plain text. For "Dinner [the
        // 19th]" they are 7 and 16, which gives a length of 16 - 7 - 1 = 8.
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = text.indexOf(u']');
        text.remove(u'[').remove(u']');
        const std::optional<DateMatch> match = recognizer.firstMatch(text, row.now);
        // No bracket means no date phrase, and the row's date is then ignored.
        if (open < 0) {
            EXPECT_FALSE(match) << "found: " << (match ? text.mid(match->position, match->length).toStdString() : "");
            continue;
        }
        ASSERT_TRUE(match);
        EXPECT_EQ(match->position, open) << text.mid(match->position, match->length).toStdString();
        EXPECT_EQ(match->length, close - open - 1) << text.mid(match->position, match->length).toStdString();
        EXPECT_EQ(match->date, row.date);
        EXPECT_EQ(match->duration, row.duration);
    }
}

// A day of the month without its month is the next day with that number:
// this month from today on, else the next month that has it.
TEST(DateRecognizer, DaysOfTheMonth) {
    // The times are picked for what follows them: a month with 30 days, a February with and
    // without a 29th, and the turn of the year.
    const QDateTime wed4March = pinnedNow();
    const QDateTime fri10April = local(2026, 4, 10, 10);
    const QDateTime sat31January = local(2026, 1, 31, 10);
    const QDateTime mon31January2028 = local(2028, 1, 31, 10);
    const QDateTime sun20December = local(2026, 12, 20, 10);
    // Months that lack the day are skipped: from 31 January 2026 "the 29th" is already over,
    // February has 28 days, so 29 March is next. Naming the month ends this search, so "the 31st
    // of next month" finds nothing when April is next. "of the month" still moves on if the day
    // has passed. The end of a span is searched from its start and not from today: "the 28th to
    // the 2nd" read on 10 April runs from 28 April to 2 May, 4 days.
    expectDatedRows(recognizer(), {
        {wed4March, "Dinner [on the 5th]", local(2026, 3, 5)},
        {wed4March, "Dinner [the 19th]", local(2026, 3, 19)},
        {wed4March, "Pay rent [by the 1st]", local(2026, 4, 1)},
        {wed4March, "Review [the 16th at 10am]", local(2026, 3, 16, 10)},
        {wed4March, "Review [the 16th, 3pm] with Sam", local(2026, 3, 16, 15)},
        {wed4March, "Review [3pm on the 16th]", local(2026, 3, 16, 15)},
        {wed4March, "Gym [the 5th evening]", local(2026, 3, 5, 18)},
        {wed4March, "Lunch [the 4th]", local(2026, 3, 4)},  // today counts
        {wed4March, "Lunch [the 3rd]", local(2026, 4, 3)},  // passed: next month's
        {wed4March, "Lunch [the 3rd] with Sam", local(2026, 4, 3)},
        {fri10April, "Party [the 31st]", local(2026, 5, 31)},        // April has no 31st
        {sat31January, "Party [the 29th]", local(2026, 3, 29)},      // nor February 2026 a 29th
        {mon31January2028, "Party [the 29th]", local(2028, 2, 29)},  // but 2028 has one
        {sun20December, "Dinner [on the 5th]", local(2027, 1, 5)},   // the year rolls over
        {sun20December, "Dinner [the 20th]", local(2026, 12, 20)},
        {sun20December, "Dinner [the 31st]", local(2026, 12, 31)},
        {wed4March, "Dinner [Friday the 13th]", local(2026, 3, 13)},
        {wed4March, "Call [the 1st of the month]", local(2026, 4, 1)},
        {wed4March, "Call [the 4th of the month]", local(2026, 3, 4)},
        {wed4March, "Call [the 1st of next month]", local(2026, 4, 1)},
        {wed4March, "Call [the 5th next month]", local(2026, 4, 5)},
        {sun20December, "Call [the 1st of the month]", local(2027, 1, 1)},
        {sun20December, "Call [the 5th of next month]", local(2027, 1, 5)},
        {wed4March, "Call the 31st of next month", {}},  // April has no 31st
        {wed4March, "Trip [the 5th to the 7th]", local(2026, 3, 5), 2 * kDay},
        {wed4March, "Trip [the 5th-7th]", local(2026, 3, 5), 2 * kDay},
        {fri10April, "Trip [the 28th to the 2nd]", local(2026, 4, 28), 4 * kDay},
        {wed4March, "Lunch [on the 5th of May]", local(2026, 5, 5)},
        {wed4March, "Lunch [May the 5th]", local(2026, 5, 5)},
    });
}

// Ordinals in words are days only with their month.
TEST(DateRecognizer, OrdinalsInWords) {
    const QDateTime now = pinnedNow();
    // Words like "second" and "first" are common in titles, so without a month they stay plain
    // text even after "on the". With one, they follow the rules for yearless dates: "the third of
    // March" was yesterday and so means 2027. Impossible days such as the thirtieth of February
    // are refused. A rejected ordinal does not stop the search, and "Fri" after "the first draft"
    // is still found.
    expectDatedRows(recognizer(), {
        {now, "Lunch [the first of January]", local(2027, 1, 1)},
        {now, "Lunch [first of May]", local(2026, 5, 1)},
        {now, "Lunch [January the second]", local(2027, 1, 2)},
        {now, "Lunch [the third of March]", local(2027, 3, 3)},
        {now, "Lunch [the twenty-first of June]", local(2026, 6, 21)},
        {now, "Lunch [the thirty first of May]", local(2026, 5, 31)},
        {now, "Lunch [the tenth of the month]", local(2026, 3, 10)},
        {now, "Lunch [the first of the month at noon]", local(2026, 4, 1, 12)},
        {now, "Lunch [the first of next month]", local(2026, 4, 1)},
        {now, "Lunch the thirty-second of May", {}},
        {now, "Lunch the thirtieth of February", {}},
        {now, "Dinner on the first", {}},
        {now, "Second opinion [at 3pm]", local(2026, 3, 4, 15)},
        {now, "Watch the second half", {}},
        {now, "Finish the first draft [Fri]", local(2026, 3, 6)},
        {now, "I may second the motion", {}},
    });
}

TEST(DateRecognizer, DaysBeforeAndAfterAndFortnights) {
    const QDateTime now = pinnedNow();
    // "the day after" needs its second half to be a date. In the plural the words mean nothing
    // here, and "tomorrow" is found by itself as 5 March, not 6 March. A fortnight is 14 days and
    // can be counted: two of them from 4 March lead to 1 April.
    expectDatedRows(recognizer(), {
        {now, "Party [the day after tomorrow]", local(2026, 3, 6)},
        {now, "Party [day after tomorrow at 7]", local(2026, 3, 6, 19)},
        {now, "Party [the day after tomorrow morning]", local(2026, 3, 6, 9)},
        {now, "Call mum [the day before yesterday]", local(2026, 3, 2)},
        {now, "Party the day after", {}},
        {now, "Party the days after [tomorrow]", local(2026, 3, 5)},
        {now, "Retro [in a fortnight]", local(2026, 3, 18)},
        {now, "Retro [in two fortnights]", local(2026, 4, 1)},
        {now, "Retro [a fortnight ago]", local(2026, 2, 18)},
    });
}

// Numbers and ordinals that belong to a title stay there.
TEST(DateRecognizer, NumbersAndOrdinalsOfTitles) {
    const QDateTime now = pinnedNow();
    // What follows an ordinal decides: before a noun such as "floor", "round" or "day" it numbers
    // a thing, while "the 3rd with Sam" in an earlier table is a date. The same check applies to
    // the end of a span. In "the 5th to the 7th floor" the end is rejected and the start remains a
    // date by itself.
    expectDatedRows(recognizer(), {
        {now, "Read section 7 [tonight]", local(2026, 3, 4, 20)},
        {now, "Desk 12A", {}},
        {now, "2nd round interview [Fri 2pm]", local(2026, 3, 6, 14)},
        {now, "Prep for the 2nd round interview [Fri 2pm]", local(2026, 3, 6, 14)},
        {now, "Meeting on the 5th floor", {}},
        {now, "Conference the 3rd day", {}},
        {now, "Sam's 5th birthday [on the 9th]", local(2026, 3, 9)},
        {now, "Dinner the 5th-floor kitchen", {}},
        {now, "Trip [the 5th] to the 7th floor", local(2026, 3, 5)},
    });
}

// Whole words only, and the leftmost phrase.
TEST(DateRecognizer, WholeWordsAndLeftmost) {
    // A phrase must not touch letters, digits or certain signs on either side, which rules out
    // "Monday5", "Mon-ish" and "x/5/12"; brackets and a closing full stop are fine. Lowercase
    // "sun", "sat" and "wed" are ordinary words until something marks them as days, like "on" or a
    // time. The leftmost phrase wins even over a fuller one further right: "Call Mon about Fri
    // 3pm" gives Monday without a time.
    expectRows(recognizer(), pinnedNow(), {
        {"Wedding", nullptr},
        {"maybe later", nullptr},
        {"market day", nullptr},
        {"Room 3", nullptr},
        {"Sprint 12", nullptr},
        {"Table for 4", nullptr},
        {"Walk in the sun", nullptr},
        {"sat exam", nullptr},
        {"wed the bride", nullptr},
        {"Sun's out", nullptr},
        {"Check-in 2 days before", nullptr},
        {"Release 2.5", nullptr},
        {"Read chapter 3.2", nullptr},
        {"Monday5", nullptr},
        {"Meet 3pmish", nullptr},
        {"Straße3pm", nullptr},
        {"Mon-ish", nullptr},
        {"x/5/12", nullptr},
        {"v1.30pm", nullptr},
        {"Hello world", nullptr},
        {"", nullptr},
        {"Sun 8am yoga", "Sun 8am", local(2026, 3, 8, 8)},
        {"yoga sun 8am", "sun 8am", local(2026, 3, 8, 8)},  // a time makes "sun" a day
        {"yoga on sun", "on sun", local(2026, 3, 8)},
        {"(Fri 1pm)", "Fri 1pm", local(2026, 3, 6, 13)},
        {"Call 3pm.", "3pm", local(2026, 3, 4, 15)},
        {"Call Mon about Fri 3pm", "Mon", local(2026, 3, 9)},
        {"3pm call on Fri", "3pm", local(2026, 3, 4, 15)},
        {"Review 2026 budget Fri", "Fri", local(2026, 3, 6)},
        {"Lunch Fri 1pm", "Fri 1pm", local(2026, 3, 6, 13)},  // the longest at the leftmost place
        {"Midnight snack at midnight", "Midnight", local(2026, 3, 4, 0)},
    });
}

// The order of numeric dates comes from the locale and not from the zone, which is Berlin in each
// of these contexts.
TEST(DateRecognizer, NumericDatesInTheLocalesOrder) {
    const format::CalendarContext gb(QStringLiteral("Europe/Berlin"), QStringLiteral("en_GB"));
    const format::CalendarContext de(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const format::CalendarContext sv(QStringLiteral("Europe/Berlin"), QStringLiteral("sv_SE"));
    EXPECT_EQ(DateRecognizer(test::berlin()).numericOrder(), NumericDateOrder::monthDayYear);
    EXPECT_EQ(DateRecognizer(gb).numericOrder(), NumericDateOrder::dayMonthYear);
    EXPECT_EQ(DateRecognizer(sv).numericOrder(), NumericDateOrder::yearMonthDay);
    // Dots are a separate property from the order: the British and German contexts both put the
    // day first, but only the German one accepts "5.12.".
    EXPECT_FALSE(DateRecognizer(gb).acceptsDotDates());
    EXPECT_TRUE(DateRecognizer(de).acceptsDotDates());
    // The order is fixed and not guessed from the numbers. "12/31" has no month 31 here and is
    // refused, not read the American way.
    expectRows(DateRecognizer(gb), pinnedNow(), {
        {"Lunch 5/12", "5/12", local(2026, 12, 5)},
        {"Lunch 31/12", "31/12", local(2026, 12, 31)},
        {"Lunch 5/12/2027", "5/12/2027", local(2027, 12, 5)},
        {"Lunch 12/31", nullptr},
        {"Lunch 5.12.", nullptr},
    });
    // The last dot belongs to the phrase in "5.12.". Dates starting with a four-digit year read
    // the same in each locale, so 2026-05-12 is still 12 May.
    expectRows(DateRecognizer(de), pinnedNow(), {
        {"Lunch 5.12.", "5.12.", local(2026, 12, 5)},
        {"Lunch 5.12.2026", "5.12.2026", local(2026, 12, 5)},
        {"Lunch 5/12", "5/12", local(2026, 12, 5)},
        {"Lunch 2026-05-12", "2026-05-12", local(2026, 5, 12)},
    });
    // With no year written, the year-first order leaves the month before the day: 5/12 is 12 May.
    expectRows(DateRecognizer(sv), pinnedNow(), {
        {"Lunch 5/12", "5/12", local(2026, 5, 12)},
        {"Lunch 2026-05-12", "2026-05-12", local(2026, 5, 12)},
    });
}

// Berlin springs forward on 29 March 2026 (02:00 → 03:00) and falls back on
// 25 October 2026 (03:00 → 02:00).
TEST(DateRecognizer, DaylightSavingDays) {
    const QTimeZone zone("Europe/Berlin");
    // Both times are the day before a change, so "tomorrow" lands on the day with 23 or 25 hours.
    const QDateTime beforeSpring = local(2026, 3, 28, 10);
    const QDateTime beforeFall = local(2026, 10, 24, 10);
    expectRows(recognizer(), beforeSpring, {
        // A skipped wall time becomes the next that exists.
        {"Flight tomorrow 2:30am", "tomorrow 2:30am", local(2026, 3, 29, 3, 0)},
        // Spans are elapsed time: three wall hours, two real ones.
        {"Shift tomorrow 1am-4am", "tomorrow 1am-4am", local(2026, 3, 29, 1), 2 * kHour},
        // A span of days over the short day: 47 hours.
        {"Trip Sat to Mon", "Sat to Mon", local(2026, 3, 28), 47 * kHour},
    });
    const std::optional<DateMatch> repeated = recognizer().firstMatch(u"Flight tomorrow 2:30am", beforeFall);
    ASSERT_TRUE(repeated);
    // A repeated wall time is the first: 02:30 summer time, 00:30 UTC.
    EXPECT_EQ(repeated->date, QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC));
    const std::optional<DateMatch> longNight = recognizer().firstMatch(u"Shift tomorrow 1am-4am", beforeFall);
    ASSERT_TRUE(longNight);
    // The hour from two to three is passed twice, so three hours on the clock last four.
    EXPECT_EQ(longNight->duration, 4 * kHour);

    // A day whose midnight does not exist starts at its first instant.
    const format::CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    // Clocks in Havana jump from midnight to one o'clock on that Sunday, so the day starts at
    // 1:00.
    const QDateTime nowInHavana(QDate(2026, 3, 6), QTime(12, 0), QTimeZone("America/Havana"));
    const std::optional<DateMatch> sunday = DateRecognizer(havana).firstMatch(u"Brunch Sunday", nowInHavana);
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->date, QDateTime(QDate(2026, 3, 8), QTime(1, 0), QTimeZone("America/Havana")));

    // Through the parser: the span of days over the short day is two days.
    const DateTextParser parser(test::berlin());
    // The match lasts 47 hours, and cutting that down to whole days of 24 hours would give 1. The
    // minutes of the shift, however, stay elapsed time: 120, not 180.
    EXPECT_EQ(parser.parse("Trip Sat to Mon", beforeSpring).rangeDays, 2);
    EXPECT_EQ(parser.parse("Shift tomorrow 1am-4am", beforeSpring).durationMinutes, 120);
    (void)zone;
}

TEST(DateRecognizer, ReadsNowInTheCalendarsZone) {
    // 23:30 in Berlin is 22:30 UTC: "tomorrow" is the day after the Berlin day.
    const QDateTime lateEvening = QDateTime(QDate(2026, 3, 4), QTime(22, 30), Qt::UTC);
    expectRows(recognizer(), lateEvening, {{"Call tomorrow", "tomorrow", local(2026, 3, 5)}});
    // The same instant is already 7:30 on 5 March in Tokyo, so "tomorrow" there is 6 March, one
    // day later than in Berlin.
    const format::CalendarContext tokyo(QStringLiteral("Asia/Tokyo"), QStringLiteral("en_US"));
    const std::optional<DateMatch> m = DateRecognizer(tokyo).firstMatch(u"Call tomorrow 9am", lateEvening);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->date, QDateTime(QDate(2026, 3, 6), QTime(9, 0), QTimeZone("Asia/Tokyo")));
    // Without a valid "now" there is nothing to count from, so even a plain "tomorrow" gives no
    // match.
    EXPECT_FALSE(recognizer().firstMatch(u"Call tomorrow", QDateTime()));
}

}  // namespace
}  // namespace quillet
