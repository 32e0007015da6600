/*
 * Feeds typed phrases to DateTextParser::parse at one pinned "now" and compares the Results.
 * Scripted recognisers such as phrase() and noDate() isolate the parser's own rules, while
 * test::berlin() brings in the real recogniser so that the two are checked together. The
 * expectations trace the path of a text: reminder, "for" and "in" wording is taken out first, the
 * recogniser sees what remains, and cleanTitle tidies the rest into a title. Title cleaning and
 * the number word table are also tested directly, since the parser's results build on them.
 */
#include "quickentry/DateTextParser.h"

#include <gtest/gtest.h>

#include <QFile>

#include "quickentry/NumberWords.h"
#include "quickentry/QuickEntryTestSupport.h"

namespace quillet {
namespace {

using Result = DateTextParser::Result;
using test::local;
using test::noDate;
using test::phrase;
using test::pinnedNow;

// One row of the rules table. The expected Result names just the fields that differ from their
// defaults, so a row without .start or .isReminder also expects no start and no reminder.
struct Case {
    const char* name;
    QString text;
    DateTextParser::Recognizer recognizer;
    Result expected;
};

// Builds a new parser for each row because the recogniser belongs to the row. EXPECT_EQ lets the
// remaining rows run after a failure, and the trace names the row that failed.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTextParser parser(c.recognizer);
        EXPECT_EQ(parser.parse(c.text, pinnedNow()), c.expected) << "text: " << c.text.toStdString();
    }
}

// The examples of the rules, one row each. Where a row says what the date
// recogniser found, a scripted recogniser finds exactly that.
TEST(DateTextParser, ExamplesOfTheRules) {
    // These dates fit a "now" on Wednesday, 4 March 2026: the coming Friday is the 6th and the
    // coming Monday the 9th.
    const QDateTime fri1pm = local(2026, 3, 6, 13);
    const QDateTime today3pm = local(2026, 3, 4, 15);
    const QDateTime today2pm = local(2026, 3, 4, 14);
    // "tonight" carries an hour, so hasTime is set, yet it also says which day is meant, so
    // isTimeOnly stays false. "at 3pm" falls on the same date but names no day, and there
    // isTimeOnly is true.
    const QDateTime tonight = local(2026, 3, 4, 20);
    // Midnight stands for a day without a time. The "Mon to Wed" rows start here and leave hasTime
    // false, and their length goes to rangeDays instead of durationMinutes.
    const QDateTime monday = local(2026, 3, 9);
    // With a span of 7200 s the timed phrase yields 7200 / 60 = 120 minutes and sets
    // durationIsFromDate. A typed "for 30 min" wins over that span: the duration becomes 30 and
    // the flag stays false.
    const QDateTime fri2pm = local(2026, 3, 6, 14);
    const QDateTime tomorrow = local(2026, 3, 5);
    // Limits differ by rule. "for 200 hours" is 12000 minutes and is capped at 10080, which is 7
    // days, while "in 200 hours" is refused and stays in the title. "for 0 min" is a valid
    // duration of 0, but "in 0 minutes" is no start. rangeDays counts the days after the first, so
    // Monday to Wednesday is 2; 2.5 days become 3 and 400 are cut to 366. The body keeps date and
    // duration words and loses just the reminder prefix.
    runCases({
        {"empty text", "", noDate(), {}},
        {"remind me to …", "remind me to call the dentist", noDate(),
         {.title = "Call the dentist", .isReminder = true, .body = "call the dentist"}},
        {"Reminder: to …", "Reminder: to pay rent", noDate(),
         {.title = "Pay rent", .isReminder = true, .body = "to pay rent"}},
        {"todo: alone is no reminder", "todo:", noDate(), {.title = "todo:", .body = "todo:"}},
        {"for 15 min", "Standup for 15 min", noDate(),
         {.title = "Standup", .durationMinutes = 15, .body = "Standup for 15 min"}},
        {"for 2.5 hours", "Workshop for 2.5 hours", noDate(),
         {.title = "Workshop", .durationMinutes = 150, .body = "Workshop for 2.5 hours"}},
        {"for 200 hours", "Retreat for 200 hours", noDate(),
         {.title = "Retreat", .durationMinutes = 10080, .body = "Retreat for 200 hours"}},
        {"for 0 min", "Ping for 0 min", noDate(), {.title = "Ping", .durationMinutes = 0, .body = "Ping for 0 min"}},
        {"for half an hour is no for-rule", "Call for half an hour", noDate(),
         {.title = "Call for half an hour", .body = "Call for half an hour"}},
        {"in 20 minutes", "call the dentist in 20 minutes", noDate(),
         {.title = "call the dentist", .body = "call the dentist in 20 minutes", .startsIn = 1200}},
        {"in half an hour", "Stretch in half an hour", noDate(),
         {.title = "Stretch", .body = "Stretch in half an hour", .startsIn = 1800}},
        {"in an hour and a half", "Leave in an hour and a half", noDate(),
         {.title = "Leave", .body = "Leave in an hour and a half", .startsIn = 5400}},
        {"in 2 hours 15 minutes", "Pick up in 2 hours 15 minutes", noDate(),
         {.title = "Pick up", .body = "Pick up in 2 hours 15 minutes", .startsIn = 8100}},
        {"in twenty-five minutes", "Tea in twenty-five minutes", noDate(),
         {.title = "Tea", .body = "Tea in twenty-five minutes", .startsIn = 1500}},
        {"in 2 hours' time takes the time", "Call in 2 hours' time", noDate(),
         {.title = "Call", .body = "Call in 2 hours' time", .startsIn = 7200}},
        {"in 0 minutes stays", "Retro in 0 minutes", noDate(),
         {.title = "Retro in 0 minutes", .body = "Retro in 0 minutes"}},
        {"in 200 hours stays", "Retro in 200 hours", noDate(),
         {.title = "Retro in 200 hours", .body = "Retro in 200 hours"}},
        {"in 5 months is no relative start", "Launch in 5 months", noDate(),
         {.title = "Launch in 5 months", .body = "Launch in 5 months"}},
        {"Fri 1pm: a time, not time-only", "Lunch Fri 1pm", phrase("Fri 1pm", fri1pm),
         {.title = "Lunch", .start = fri1pm, .hasTime = true, .body = "Lunch Fri 1pm"}},
        {"at 3pm: time-only", "Call at 3pm", phrase("at 3pm", today3pm),
         {.title = "Call", .start = today3pm, .hasTime = true, .body = "Call at 3pm", .isTimeOnly = true}},
        {"2-4pm: time-only, the range start removed first", "Review 2-4pm", phrase("2-4pm", today2pm),
         {.title = "Review", .start = today2pm, .hasTime = true, .body = "Review 2-4pm", .isTimeOnly = true}},
        {"tonight: a time, not time-only", "Dinner tonight", phrase("tonight", tonight),
         {.title = "Dinner", .start = tonight, .hasTime = true, .body = "Dinner tonight"}},
        {"Mon to Wed, 2 days", "Offsite Mon to Wed", phrase("Mon to Wed", monday, 2 * 86400.0),
         {.title = "Offsite", .start = monday, .body = "Offsite Mon to Wed", .rangeDays = 2}},
        {"Mon to Wed, 2.5 days", "Offsite Mon to Wed", phrase("Mon to Wed", monday, 2.5 * 86400),
         {.title = "Offsite", .start = monday, .body = "Offsite Mon to Wed", .rangeDays = 3}},
        {"Mon to Wed, 400 days", "Offsite Mon to Wed", phrase("Mon to Wed", monday, 400 * 86400.0),
         {.title = "Offsite", .start = monday, .body = "Offsite Mon to Wed", .rangeDays = 366}},
        {"Fri 2-4pm, 7200 s", "Review Fri 2-4pm", phrase("Fri 2-4pm", fri2pm, 7200),
         {.title = "Review",
          .start = fri2pm,
          .hasTime = true,
          .durationMinutes = 120,
          .body = "Review Fri 2-4pm",
          .durationIsFromDate = true}},
        {"Fri 2-4pm and for 30 min", "Review Fri 2-4pm for 30 min", phrase("Fri 2-4pm", fri2pm, 7200),
         {.title = "Review", .start = fri2pm, .hasTime = true, .durationMinutes = 30, .body = "Review Fri 2-4pm for 30 min"}},
        {"a meal word stays in the title", "lunch tomorrow with the dentist", phrase("lunch tomorrow", tomorrow),
         {.title = "lunch with the dentist", .start = tomorrow, .body = "lunch tomorrow with the dentist"}},
        {"a trailing connector goes", "Meeting with the dentist at", noDate(),
         {.title = "Meeting with the dentist", .body = "Meeting with the dentist at"}},
        {"a leading connector goes", "The offsite", noDate(), {.title = "offsite", .body = "The offsite"}},
        {"only connectors", "at the - on", noDate(), {.title = "", .body = "at the - on"}},
    });
}

// The examples that open the rules, with our own recogniser.
TEST(DateTextParser, OpeningExamplesWithOurRecognizer) {
    const DateTextParser parser(test::berlin());
    // No scripted match helps here: the real recogniser has to find "Fri 1pm" and its exact
    // extent, or part of the phrase would be left in the title.
    const Result lunch = parser.parse("Lunch Fri 1pm", pinnedNow());
    EXPECT_EQ(lunch, (Result{.title = "Lunch", .start = local(2026, 3, 6, 13), .hasTime = true, .body = "Lunch Fri 1pm"}));

    // Three rules act on one text: the prefix sets isReminder, "in 2 hours" becomes 2 * 3600 =
    // 7200 s, and the title gets a capital. The body keeps the lower-case "call" and the "in"
    // phrase.
    const Result dentist = parser.parse("remind me to call the dentist in 2 hours", pinnedNow());
    EXPECT_EQ(dentist, (Result{.title = "Call the dentist",
                               .isReminder = true,
                               .body = "call the dentist in 2 hours",
                               .startsIn = 7200}));

    // The recogniser must supply the length as well as the first day: Monday the 9th to Wednesday
    // the 11th gives rangeDays 2.
    const Result offsite = parser.parse("Offsite Mon to Wed", pinnedNow());
    EXPECT_EQ(offsite, (Result{.title = "Offsite", .start = local(2026, 3, 9), .body = "Offsite Mon to Wed", .rangeDays = 2}));
}

// Every time our recogniser reads is a time for the parser, and it is a time
// alone exactly when the phrase names no day.
TEST(DateTextParser, TimesAloneAndTimesOnADay) {
    const DateTextParser parser(test::berlin());
    // A form added here must name no day. Ranges belong here too, including "10pm-2am", which runs
    // past midnight but is still written with times alone.
    const char* alone[] = {
        "at 3", "at 3pm", "at 2:30am", "at 13:30", "at 07", "@ 3pm", "@3pm", "3pm", "3 PM", "1:30 p.m.", "13:30",
        "noon", "at noon", "midnight", "2-4pm", "2 - 4pm", "2 to 4pm", "from 2:30 to 4pm", "at 2-4pm",
        "at 2:30-4pm", "at 2 until 4pm", "10am–noon", "2pm until 5pm", "2pm thru 5pm", "9-11:30", "1:00-3:00",
        "10pm-2am", "from 2pm to 4pm", "from 3pm",
    };
    for (const char* time : alone) {
        // The list holds UTF-8 text such as the en dash in "10am–noon", hence fromUtf8.
        const QString text = QStringLiteral("Call ") + QString::fromUtf8(time);
        SCOPED_TRACE(text.toStdString());
        const Result r = parser.parse(text, pinnedNow());
        EXPECT_TRUE(r.hasTime);
        EXPECT_TRUE(r.isTimeOnly);
        // The title shows that the whole phrase was consumed. If "from" or half of a range were
        // missed by both the match and the title cleaning, more than "Call" would remain.
        EXPECT_EQ(r.title, "Call");
    }
    // The day may come before the time, after it, or be implied by a word such as "tonight" or
    // "this morning". In each order isTimeOnly has to be false, though a time was read.
    const char* onADay[] = {
        "tonight", "tonight at 9", "tomorrow 3pm", "tomorrow at 2:30am", "Fri 2-4pm", "2-4pm Fri", "this morning",
        "3pm on Friday", "Friday evening", "May 5 at 13:30", "5/12 noon",
    };
    for (const char* time : onADay) {
        const QString text = QStringLiteral("Call ") + QString::fromUtf8(time);
        SCOPED_TRACE(text.toStdString());
        const Result r = parser.parse(text, pinnedNow());
        EXPECT_TRUE(r.hasTime);
        EXPECT_FALSE(r.isTimeOnly);
        EXPECT_EQ(r.title, "Call");
    }
}

// Without a calendar the parser reads dates in the user's current one (the
// tests run in Berlin, en_US).
TEST(DateTextParser, DefaultReadsInTheUsersCalendar) {
    const DateTextParser parser;
    EXPECT_EQ(parser.parse("Lunch Fri 1pm", pinnedNow()), DateTextParser(test::berlin()).parse("Lunch Fri 1pm", pinnedNow()));
    // The order of day and month follows the locale: en_US reads 5/12 as 12 May, where a day-first
    // locale would give 5 December.
    EXPECT_EQ(parser.parse("Lunch 5/12", pinnedNow()).start, local(2026, 5, 12));
}

// An "in" joined to the word before it by a hyphen is part of that word:
// "Check-in 2 hours before" starts no two hours from now. After a bracket,
// a quote or a comma it starts a word, as after a blank.
TEST(DateTextParser, InStartsARelativeStartAfterAnythingButAHyphenOrALetter) {
    // With a recogniser that finds nothing, a start or a shortened title can come from the
    // parser's own "in" rule alone.
    const DateTextParser parser(noDate());
    struct Row {
        const char* text;
        // nullopt means that the rule did not fire; such rows expect their text back unchanged as
        // the title.
        std::optional<double> startsIn;
        const char* title;
    };
    const Row rows[] = {
        {"Check-in 2 hours before", std::nullopt, "Check-in 2 hours before"},
        {"Sign-in 5 minutes early", std::nullopt, "Sign-in 5 minutes early"},
        {"Log–in 10 min", std::nullopt, "Log–in 10 min"},
        {"in 2 hours check-in", 7200, "check-in"},
        {"Check in 2 hours", 7200, "Check"},
        {"Check\tin 2 hours", 7200, "Check"},
        {"Check\u00a0in 2 hours", 7200, "Check"},  // a no-break space is white space too
        {"Lunch (in 20 min)", 1200, "Lunch ()"},
        {"Call \u201Cin 20 min\u201D", 1200, "Call \u201C\u201D"},
        {"Call 'in 20 min'", 1200, "Call ''"},
        {"lunch,in 5 min", 300, "lunch,"},
        {"Break;in 10 minutes", 600, "Break;"},
        {"Sign\u2010in 5 minutes", std::nullopt, "Sign\u2010in 5 minutes"},  // the typographic hyphen
        {"Login 5 minutes", std::nullopt, "Login 5 minutes"},
        {"Plugin 2 hours", std::nullopt, "Plugin 2 hours"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Result r = parser.parse(QString::fromUtf8(row.text), pinnedNow());
        EXPECT_EQ(r.startsIn, row.startsIn);
        // Only the matched words are cut out. Brackets, quotes and commas around them stay, so
        // "Lunch (in 20 min)" leaves "Lunch ()".
        EXPECT_EQ(r.title, QString::fromUtf8(row.title));
    }
}

// The text that the recogniser is given: what the parser's own rules left.
TEST(DateTextParser, RecognizerSeesTheTextLeftByTheRules) {
    // Collects the recogniser's input over both parses. The lambda holds it by reference, so it is
    // declared before the parser and outlives it.
    QStringList seen;
    const DateTextParser parser([&](const QString& text, const QDateTime& now) {
        seen.append(text);
        EXPECT_EQ(now, pinnedNow());
        return std::optional<DateMatch>();
    });
    parser.parse("remind me to call for 30 min in 2 hours tomorrow", pinnedNow());
    parser.parse("Retro in 0 minutes", pinnedNow());
    // Cutting leaves the surrounding blanks: "call ", " " and " tomorrow" join to three blanks,
    // which are not yet collapsed at this point. A refused "in 0 minutes" is passed on untouched.
    // Two entries for two parses also show that the recogniser is asked once per text.
    EXPECT_EQ(seen, (QStringList{"call   tomorrow", "Retro in 0 minutes"}));
}

// A match is used only if its range lies inside the text and does not start in the middle of a
// character. Otherwise the whole match is dropped, date included, and the title keeps the full
// text.
TEST(DateTextParser, RecognizerRangesThatDoNotFitAreNoPhrase) {
    const QDateTime when = local(2026, 3, 6);
    struct Row {
        const char* name;
        qsizetype position;
        qsizetype length;
        bool used;
    };
    // In UTF-16 units the sandwich fills 6 and 7, "Fri" fills 9 to 11, and the size is 12. So 9 +
    // 3 = 12 just fits, 9 + 4 = 13 runs over, and position 7 falls between the two surrogates. An
    // empty range at 12 is still accepted.
    const QString text = QStringLiteral("Lunch \U0001F96A Fri");  // a sandwich: two UTF-16 units
    const Row rows[] = {
        {"inside", 9, 3, true},
        {"past the end", 9, 4, false},
        {"negative", -1, 3, false},
        {"splits a surrogate pair", 7, 5, false},
        {"empty at the end", text.size(), 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DateTextParser parser([&](const QString&, const QDateTime&) {
            // The date is valid in each row, so the range alone decides whether the match is used.
            return std::optional<DateMatch>(DateMatch{when, row.position, row.length, 0});
        });
        const Result r = parser.parse(text, pinnedNow());
        EXPECT_EQ(r.start.has_value(), row.used);
        if (!row.used) {
            EXPECT_EQ(r.title, text);
        }
    }
    // The reverse case: units 0 to 5 fit the text, so it is the invalid QDateTime that makes the
    // parser refuse the match.
    const DateTextParser invalidDate([](const QString&, const QDateTime&) {
        return std::optional<DateMatch>(DateMatch{QDateTime(), 0, 5, 0});
    });
    EXPECT_FALSE(invalidDate.parse("Lunch Fri", pinnedNow()).start);
}

TEST(DateTextParser, PatternsFollowUnicodeRules) {
    const DateTextParser parser(test::berlin());
    // \b sees letters of every script: no time glued to "ß", a word before
    // "in" that ends in a non-ASCII letter still ends a word.
    EXPECT_FALSE(parser.parse("Straße3pm", pinnedNow()).hasTime);
    EXPECT_EQ(parser.parse("Café in 20 minutes", pinnedNow()).startsIn, 1200);
    EXPECT_EQ(parser.parse("Café in 20 minutes", pinnedNow()).title, "Café");
    // (?i) folds case: "IN 20 MINUTES", "For 2 H".
    EXPECT_EQ(parser.parse("Call IN 20 MINUTES", pinnedNow()).startsIn, 1200);
    EXPECT_EQ(parser.parse("Call For 2 H", pinnedNow()).durationMinutes, 120);
    // Digits of other scripts match \d but read as no number.
    const Result arabic = parser.parse("Call for ٣ hours", pinnedNow());
    // The unreadable number must give no duration at all. A 0 would be wrong, because "for 0 min"
    // is a real duration and would remove the phrase from the title.
    EXPECT_FALSE(arabic.durationMinutes);
    EXPECT_EQ(arabic.title, "Call for ٣ hours");
    // A lone surrogate (invalid UTF-16) makes matching fail: no rule applies,
    // and nothing breaks.
    QString broken = QStringLiteral("Call in 20 minutes ");
    // Without this unit the text would match and start in 1200 s, as the "Café" case does.
    broken.append(QChar(0xD800));
    const Result r = parser.parse(broken, pinnedNow());
    EXPECT_FALSE(r.startsIn);
    // trimmed() removes nothing here, since the surrogate comes after the last blank; the title is
    // the full input.
    EXPECT_EQ(r.title, broken.trimmed());
}

// Runs of white space, including the em space and the line separator, become one blank. Connectors
// are then peeled off both ends repeatedly and in any letter case, so "The THE the lunch on"
// shrinks to "lunch". They count only as whole words: "at-home" stays, while a text made of
// connectors alone becomes empty.
TEST(DateTextParser, TitleCleanup) {
    struct Row {
        const char* text;
        const char* title;
    };
    const Row rows[] = {
        {"  Lunch   with\tSam \n", "Lunch with Sam"},
        {"Lunch at", "Lunch"},
        {"The THE the lunch on", "lunch"},
        {"next this Standup – @", "Standup"},
        {"Standup\u2003\u2028notes", "Standup notes"},
        {"for by from", ""},
        {"at-home", "at-home"},
    };
    for (const Row& row : rows) EXPECT_EQ(cleanTitle(QString::fromUtf8(row.text)), QString::fromUtf8(row.title)) << row.text;
}

// A prefix makes a reminder only when something follows it, so a bare "reminder:" stays an
// ordinary title. A further "to" is dropped from the title if more words follow: "Remind me to to
// do it" gives "Do it". Capitalising can lengthen the text, as "ß" becomes "SS".
TEST(DateTextParser, ReminderTitles) {
    const DateTextParser parser(noDate());
    struct Row {
        const char* text;
        const char* title;
        bool reminder;
    };
    const Row rows[] = {
        {"remind me call mom", "Call mom", true},
        {"Remind me to to do it", "Do it", true},
        {"task: émile's gift", "Émile's gift", true},
        {"TODO buy milk", "Buy milk", true},
        {"to-do: ßtraße", "SStraße", true},
        {"reminder:", "reminder:", false},
        {"remind me to", "To", true},  // "remind me " is the prefix, "to" follows it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Result r = parser.parse(QString::fromUtf8(row.text), pinnedNow());
        EXPECT_EQ(r.title, QString::fromUtf8(row.title));
        EXPECT_EQ(r.isReminder, row.reminder);
    }
}

TEST(NumberWords, TableAndLongestFirst) {
    // 19 words for one to nineteen, 8 tens, and 8 * 9 = 72 compounds, each spelled with a hyphen
    // and with a blank: 19 + 8 + 144 = 171.
    EXPECT_EQ(numberWords().size(), 171);
    EXPECT_EQ(numberWordValue("one"), 1);
    EXPECT_EQ(numberWordValue("nineteen"), 19);
    EXPECT_EQ(numberWordValue("twenty"), 20);
    EXPECT_EQ(numberWordValue("twenty-one"), 21);
    EXPECT_EQ(numberWordValue("twenty one"), 21);
    EXPECT_EQ(numberWordValue("ninety nine"), 99);
    // Unknown words give nullopt, never 0, so a caller can tell "no number" from a value. Tens
    // combine with one to nine only, which rules out "twenty-ten".
    EXPECT_EQ(numberWordValue("zero"), std::nullopt);
    EXPECT_EQ(numberWordValue("hundred"), std::nullopt);
    EXPECT_EQ(numberWordValue("twenty-ten"), std::nullopt);
    const QStringList& sorted = numberWordsLongestFirst();
    // Equal lengths may stand in any order. What matters is that "twenty one" precedes "twenty"; a
    // pattern trying the short word first could stop there and leave "one" unread.
    for (qsizetype i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i - 1].size(), sorted[i].size());
}

TEST(NumberWords, InRelativeStarts) {
    const DateTextParser parser(noDate());
    struct Row {
        const char* text;
        double seconds;
    };
    // Parts add up in seconds: two hours and twenty minutes are 7200 + 1200 = 8400. The last row
    // sits on the upper limit, 168 * 3600 = 604800 s, which is still accepted.
    const Row rows[] = {
        {"in twenty one minutes", 21 * 60},  // the longer word wins over "twenty"
        {"in ninety-nine minutes", 99 * 60},
        {"in ten minutes", 600},
        {"in a minute", 60},
        {"in half a minute", 30},
        {"in an hour", 3600},
        {"in an hour's time", 3600},
        {"in 2 hours time", 7200},
        {"in two hours and twenty minutes", 8400},
        {"in 1.5 hours", 5400},
        {"in 3 hrs", 10800},
        {"in 45 mins", 2700},
        {"in 2h", 7200},
        {"in 90m", 5400},
        {"in 168 hours", 604800},  // exactly the most
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Result r = parser.parse(QString::fromUtf8(row.text), pinnedNow());
        EXPECT_EQ(r.startsIn, row.seconds);
        // An empty title proves that the match took in the whole text, including endings such as
        // "'s time".
        EXPECT_EQ(r.title, "");
    }
    // One hour over the limit is refused, not capped. The next two fail because "zero" and
    // "hundred" are not in the number table.
    EXPECT_FALSE(parser.parse("in 169 hours", pinnedNow()).startsIn);
    EXPECT_FALSE(parser.parse("in zero minutes", pinnedNow()).startsIn);
    EXPECT_FALSE(parser.parse("in hundred minutes", pinnedNow()).startsIn);
}

// The recogniser reads a time only in forms the parser sees as times: a
// phrase without a time starts at the beginning of its day.
TEST(DateTextParser, NoTypedTimeIsDropped) {
    const DateTextParser parser(test::berlin());
    QFile file(QStringLiteral(QUILLET_SOURCE_DIR "/bench/quickentry/phrases.txt"));
    // ASSERT ends the test here if the phrases cannot be read; otherwise only the few lines added
    // below would be checked.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Forms where a number may or may not be a time, such as "wed 3" or "Mon 9ish". The test does
    // not fix which reading is right, only that start and hasTime agree.
    lines << "Call 3 o'clock Fri" << "Fri night party" << "Mon 9ish" << "wed 3" << "May 5 at 7"
          << "Call at 3 until 5" << "from 2 until 4pm" << "2 till 4pm Fri" << "1 p.m Fri";
    int withTime = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const Result r = parser.parse(line, pinnedNow());
        // Without a start there is no date that could disagree with hasTime.
        if (!r.start) continue;
        if (r.hasTime) {
            ++withTime;
        } else {
            // If the recogniser had read 15:00 while the parser saw no time, the start would
            // differ from the start of its day and fail here.
            EXPECT_EQ(*r.start, test::berlin().startOfDay(*r.start));
        }
    }
    // Guards against an empty success: if hardly any phrase gave a time, the loop would have
    // compared little of interest.
    EXPECT_GT(withTime, 50);
}

}  // namespace
}  // namespace quillet
