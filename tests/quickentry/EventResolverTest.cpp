/*
 * Checks, mostly by table, how a typed text, the parser's reading of it and an optional model
 * answer are merged into one event or reminder draft. In runCases a row's text is parsed at the
 * row's moment, a new resolver is built and adjusted by the row's setup, and the resulting draft
 * is compared whole with the expected one. Expected drafts come from small builders that nest,
 * such as with(fromModel(timed(...)), edit). Later tests call parseDay, parseTime and matchOption
 * directly, where their edge cases show more plainly than in a whole draft.
 */
#include "quickentry/EventResolver.h"

#include <gtest/gtest.h>

#include <functional>

#include "quickentry/QuickEntryTestSupport.h"

namespace quillet {
namespace {

using test::local;
using test::phrase;
using test::pinnedNow;
using Option = EventResolver::CalendarOption;
using Kind = EventDraft::Kind;
using Source = EventDraft::Source;

// The end is counted in elapsed seconds from the start, in 64 bits. The longest row, 10080
// minutes, gives 604800 seconds, which is one week; a length of 0 gives an end equal to the start.
EventDraft timed(const QString& title, const QDateTime& start, int minutes = 60) {
    EventDraft d;
    d.title = title;
    d.start = start;
    d.end = start.addSecs(qint64(minutes) * 60);
    return d;
}

// The end is the last day itself, not the day after it: Monday to Wednesday is 9 March to 11
// March, and a single day has an equal start and end.
EventDraft allDay(const QString& title, const QDateTime& first, const QDateTime& last) {
    EventDraft d;
    d.title = title;
    d.start = first;
    d.end = last;
    d.isAllDay = true;
    return d;
}

// Takes the draft by value, so the edit changes a copy and the call can sit inside a row's
// initialiser.
EventDraft with(EventDraft d, const std::function<void(EventDraft&)>& edit) {
    edit(d);
    return d;
}

// Rows that hand in a model answer expect this source, even where the answer's date or time is
// unusable and the start comes from the fallback.
EventDraft fromModel(EventDraft d) {
    d.source = Source::appleIntelligence;
    return d;
}

// The date stands before the time here, which lets a row give a date alone, while ParsedEvent
// itself has the start time first. Both are strings, so swapping them compiles and shows only as a
// wrong draft.
ParsedEvent answer(const QString& title, const QString& date, const QString& startTime = {},
                   std::function<void(ParsedEvent&)> edit = {}) {
    ParsedEvent p{title, QString(), startTime, date, false, QString(), 0};
    // Calling an empty std::function throws, so a row without an edit has to skip the call.
    if (edit) edit(p);
    return p;
}

// One row: what goes in and the draft that must come out. The fields are filled by position, so a
// row that needs a recogniser or another moment writes {} for the unused ones before it, and a new
// field belongs at the end.
struct Case {
    const char* name;
    QString text;
    // No value means that no model has answered, which is not the same as an answer with empty
    // fields.
    std::optional<ParsedEvent> model;
    // No value means that the text must give no draft at all, as for "tomorrow 3pm", where nothing
    // is left for a title.
    std::optional<EventDraft> expected;
    std::function<void(EventResolver&)> setup = {};
    // The parser's recogniser; our own when empty.
    DateTextParser::Recognizer recognizer = {};
    QDateTime now = pinnedNow();
};

// Starts with Berlin, a default length of 60 minutes, no calendars or lists and no day hint, then
// lets the row's setup change that. Calendar rows therefore have to bring their own options, or no
// name could match.
EventResolver resolverFor(const Case& c) {
    EventResolver r{test::berlin(), 60, {}, {}, std::nullopt};
    if (c.setup) c.setup(r);
    return r;
}

// The parser and the resolver get the same moment; with two different ones, a time close to now
// could be passed for one and still ahead for the other. EXPECT lets the later rows run after a
// failure, and the trace names the row that failed.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row's own recogniser fixes what the parser is told about a phrase, for instance that
        // "Tuesday" means 3 March, a day already past.
        const DateTextParser parser = c.recognizer ? DateTextParser(c.recognizer) : DateTextParser(test::berlin());
        const DateTextParser::Result parsed = parser.parse(c.text, c.now);
        EXPECT_EQ(resolverFor(c).resolve(c.text, parsed, c.model, c.now), c.expected) << "text: " << c.text.toStdString();
    }
}

// The hint's time of day, 16:45, must not leak into a draft: the rows expect the text's own time
// on 13 March, or an all-day draft on it.
const auto hintFriday = [](EventResolver& r) { r.defaultDay = local(2026, 3, 13, 16, 45); };
// The order matters. "Work" stands before "Work Travel", so a search that took the first title
// related by containment would stop at "Work" when asked for "Work Travel"; an equal title has to
// be looked for first.
const auto workCalendars = [](EventResolver& r) {
    r.calendars = {Option{"w", "Work"}, Option{"wt", "Work Travel"}, Option{"h", "Home"}};
};

// The examples of the rules, one row each, at Wednesday 4 March 2026,
// 10:00:40 in Berlin.
TEST(EventResolver, ExamplesOfTheRules) {
    const QDateTime fri = local(2026, 3, 6);
    // Some rows worked through: 10:00:40 plus 20 minutes is 10:20:40, rounded up to 10:21. With
    // nothing named, the start is the next whole hour, 11:00, and the draft is marked undated.
    // When the Tuesday of 3 March is dropped, its span of 7200 seconds goes with it, so the draft
    // runs from 11:00 to 12:00. A date in figures, "yesterday", "last" or "ago" keeps a past day.
    // A default length of 20000 minutes is cut to 10080, which is 7 times 24 times 60.
    runCases({
        {"no model and an empty title: no draft", "tomorrow 3pm", std::nullopt, std::nullopt},
        {"no model: no location, alert or calendar; the detector", "Dentist tomorrow 3pm", std::nullopt,
         timed("Dentist", local(2026, 3, 5, 15)), workCalendars},
        {"a past day is dropped", "Review Tuesday", std::nullopt,
         with(timed("Review", local(2026, 3, 4, 11)), [](EventDraft& d) { d.isUndated = true; }), {},
         phrase("Tuesday", local(2026, 3, 3))},
        {"a past day is kept for an explicit date", "Review 3/3", std::nullopt,
         allDay("Review", local(2026, 3, 3), local(2026, 3, 3)), {}, phrase("3/3", local(2026, 3, 3))},
        {"a past day is kept for yesterday", "Review yesterday", std::nullopt,
         allDay("Review", local(2026, 3, 3), local(2026, 3, 3))},
        {"a past day is kept for last", "Review last Tuesday", std::nullopt,
         allDay("Review", local(2026, 3, 3), local(2026, 3, 3))},
        {"a past day is kept for ago", "Review 2 days ago", std::nullopt,
         allDay("Review", local(2026, 3, 2), local(2026, 3, 2))},
        {"a dropped day's span gives the default length", "Review Tuesday 2-4pm", std::nullopt,
         with(timed("Review", local(2026, 3, 4, 11)), [](EventDraft& d) { d.isUndated = true; }), {},
         phrase("Tuesday 2-4pm", local(2026, 3, 3, 14), 7200)},
        {"a passed time alone moves to tomorrow", "Call the bank at 9am", std::nullopt,
         timed("Call the bank", local(2026, 3, 5, 9))},
        {"a time alone goes to the hinted day", "Call the bank at 9am", std::nullopt,
         timed("Call the bank", local(2026, 3, 13, 9)), hintFriday},
        {"a day and a time earlier today stay", "Standup today 9am", std::nullopt,
         timed("Standup", local(2026, 3, 4, 9))},
        {"a day without a time: all-day", "Lunch Friday", std::nullopt, allDay("Lunch", fri, fri)},
        {"a day and the model's time", "Lunch Friday", answer("Lunch", "2026-03-06", "12:30"),
         fromModel(timed("Lunch", local(2026, 3, 6, 12, 30)))},
        {"a span of days: all-day, ends on its last day", "Offsite Mon to Wed", std::nullopt,
         allDay("Offsite", local(2026, 3, 9), local(2026, 3, 11))},
        {"nothing named: the next whole hour, undated", "Buy milk", std::nullopt,
         with(timed("Buy milk", local(2026, 3, 4, 11)), [](EventDraft& d) { d.isUndated = true; })},
        {"nothing named with a day hint: all-day on it", "Buy milk", std::nullopt,
         allDay("Buy milk", local(2026, 3, 13), local(2026, 3, 13)), hintFriday},
        {"the model's today gives way to the day hint", "Buy milk", answer("Buy milk", "2026-03-04"),
         fromModel(allDay("Buy milk", local(2026, 3, 13), local(2026, 3, 13))), hintFriday},
        {"the model's passed time today moves to tomorrow", "Standup", answer("Standup", "2026-03-04", "09:00"),
         fromModel(timed("Standup", local(2026, 3, 5, 9)))},
        {"in 20 minutes at 10:00:40 starts at 10:21", "Call mom in 20 minutes", std::nullopt,
         timed("Call mom", local(2026, 3, 4, 10, 21))},
        {"in 20 minutes wins over a date phrase", "Call mom in 20 minutes Friday 3pm", std::nullopt,
         timed("Call mom", local(2026, 3, 4, 10, 21))},
        {"a default length above a week is capped", "Review Fri 1pm", std::nullopt,
         timed("Review", local(2026, 3, 6, 13), 10080), [](EventResolver& r) { r.defaultDurationMinutes = 20000; }},
        {"for 0 min ends at the start", "Ping Fri 1pm for 0 min", std::nullopt, timed("Ping", local(2026, 3, 6, 13), 0)},
        {"an alert without an alert word: none", "Dentist tomorrow 3pm",
         answer("Dentist", "2026-03-05", "15:00", [](ParsedEvent& p) { p.alertMinutesBefore = 15; }),
         fromModel(timed("Dentist", local(2026, 3, 5, 15)))},
        {"an alert the text asks for", "Dentist tomorrow 3pm alert 15 min before",
         answer("Dentist", "2026-03-05", "15:00", [](ParsedEvent& p) { p.alertMinutesBefore = 15; }),
         with(fromModel(timed("Dentist", local(2026, 3, 5, 15))), [](EventDraft& d) { d.alertMinutesBefore = 15; })},
        {"a reminder never gets an alert", "remind me to call the dentist tomorrow 3pm",
         answer("Call the dentist", "2026-03-05", "15:00", [](ParsedEvent& p) { p.alertMinutesBefore = 15; }),
         with(fromModel(timed("Call the dentist", local(2026, 3, 5, 15))), [](EventDraft& d) { d.kind = Kind::reminder; })},
        {"an equal title wins over an earlier one that contains it", "Flight Friday work travel",
         answer("Flight", "2026-03-06", {}, [](ParsedEvent& p) { p.calendar = "Work Travel"; }),
         with(fromModel(allDay("Flight", fri, fri)), [](EventDraft& d) { d.calendarID = "wt"; }), workCalendars},
        {"work gives Work", "Flight Friday work travel",
         answer("Flight", "2026-03-06", {}, [](ParsedEvent& p) { p.calendar = "work"; }),
         with(fromModel(allDay("Flight", fri, fri)), [](EventDraft& d) { d.calendarID = "w"; }), workCalendars},
        {"Trav gives Work Travel by containment", "Flight Friday work travel",
         answer("Flight", "2026-03-06", {}, [](ParsedEvent& p) { p.calendar = "Trav"; }),
         with(fromModel(allDay("Flight", fri, fri)), [](EventDraft& d) { d.calendarID = "wt"; }), workCalendars},
        {"a calendar the text does not mention: none", "Flight Friday work travel",
         answer("Flight", "2026-03-06", {}, [](ParsedEvent& p) { p.calendar = "Home"; }),
         fromModel(allDay("Flight", fri, fri)), workCalendars},
        {"a model date of two numbers is none", "Buy milk", answer("Buy milk", "2025-02"),
         with(fromModel(timed("Buy milk", local(2026, 3, 4, 11))), [](EventDraft& d) { d.isUndated = true; })},
        {"a model time of 24:00 is none", "Buy milk", answer("Buy milk", "2026-03-04", "24:00"),
         with(fromModel(timed("Buy milk", local(2026, 3, 4, 11))), [](EventDraft& d) { d.isUndated = true; })},
        {"a model time of 9:75 is none", "Buy milk", answer("Buy milk", "2026-03-04", "9:75"),
         with(fromModel(timed("Buy milk", local(2026, 3, 4, 11))), [](EventDraft& d) { d.isUndated = true; })},
    });
}

// The schema asks the model for today's date when the text names none, so today alone counts as no
// day: "Buy milk" stays undated at 11:00. An answer for 7 March, or one for today marked all-day,
// does count. For times the text comes first: 1pm beats the model's 12:00, and a span of days
// stays all-day whatever time the model adds.
TEST(EventResolver, MergingTheModelsAnswer) {
    // The texts of the two alert rows contain an alert word, so the value alone decides. 0 means
    // none, and 2 to the power of 40 does not fit a 32-bit int, so it must be dropped, not cut
    // down to its low bits.
    runCases({
        {"the model's title, trimmed", "lunch w/ sam fri", answer("  Lunch with Sam\n", "2026-03-06"),
         fromModel(allDay("Lunch with Sam", local(2026, 3, 6), local(2026, 3, 6)))},
        {"an empty model title falls back to the parser's", "Lunch Friday", answer(" \n", "2026-03-06"),
         fromModel(allDay("Lunch", local(2026, 3, 6), local(2026, 3, 6)))},
        {"the location, trimmed", "Coffee at Blue Bottle tomorrow 9:30",
         answer("Coffee", "2026-03-05", "09:30", [](ParsedEvent& p) { p.location = " Blue Bottle "; }),
         with(fromModel(timed("Coffee", local(2026, 3, 5, 9, 30))), [](EventDraft& d) { d.location = "Blue Bottle"; })},
        {"an empty location is none", "Coffee tomorrow 9:30",
         answer("Coffee", "2026-03-05", "09:30", [](ParsedEvent& p) { p.location = "  "; }),
         fromModel(timed("Coffee", local(2026, 3, 5, 9, 30)))},
        {"the model's other day", "Coffee", answer("Coffee", "2026-03-07"),
         fromModel(allDay("Coffee", local(2026, 3, 7), local(2026, 3, 7)))},
        {"the model says all-day", "Holiday", answer("Holiday", "2026-03-04", {}, [](ParsedEvent& p) { p.isAllDay = true; }),
         fromModel(allDay("Holiday", local(2026, 3, 4), local(2026, 3, 4)))},
        {"the model's time on a span of days is not used", "Offsite Mon to Wed", answer("Offsite", "2026-03-09", "09:00"),
         fromModel(allDay("Offsite", local(2026, 3, 9), local(2026, 3, 11)))},
        {"the parser's time wins over the model's", "Lunch Fri 1pm", answer("Lunch", "2026-03-06", "12:00"),
         fromModel(timed("Lunch", local(2026, 3, 6, 13)))},
        {"an alert of 0 is none", "Dentist tomorrow 3pm remind me",
         answer("Dentist", "2026-03-05", "15:00"), fromModel(timed("Dentist", local(2026, 3, 5, 15)))},
        {"an alert beyond any integer alert is none", "Dentist tomorrow 3pm alarm",
         answer("Dentist", "2026-03-05", "15:00", [](ParsedEvent& p) { p.alertMinutesBefore = qint64(1) << 40; }),
         fromModel(timed("Dentist", local(2026, 3, 5, 15)))},
        {"a reminder's list is matched among the lists", "remind me to buy milk groceries",
         answer("Buy milk", "2026-03-04", {}, [](ParsedEvent& p) { p.calendar = "Groceries"; }),
         with(fromModel(timed("Buy milk", local(2026, 3, 4, 11))),
              [](EventDraft& d) {
                  d.kind = Kind::reminder;
                  d.isUndated = true;
                  // The id comes from the reminder lists, since the draft's kind decides which set
                  // of options is searched.
                  d.calendarID = "g";
              }),
         [](EventResolver& r) {
             // The calendars are filled as well: a search among them would find no "Groceries" and
             // leave the id unset.
             workCalendars(r);
             r.reminderLists = {Option{"g", "Groceries"}};
         }},
    });
}

TEST(EventResolver, TimeOnlyOnAHintedDayAndDaylightSaving) {
    // On 28 March at 10:00, 9am has passed and moves to 9:00 on the 29th. That is only 23 hours
    // after 9:00 on the 28th, so adding 24 hours would land on 10:00. On the 29th the clock jumps
    // from 2:00 to 3:00, and 2:30 becomes 3:00, the first time that exists, not 3:30.
    runCases({
        {"a time alone is set on the hinted day", "Call at 3", std::nullopt, timed("Call", local(2026, 3, 13, 15)),
         hintFriday},
        {"a time with minutes after at is a time alone too", "Call at 9:30am", std::nullopt,
         timed("Call", local(2026, 3, 13, 9, 30)), hintFriday},
        {"and moves to tomorrow once passed", "Call at 9:30am", std::nullopt, timed("Call", local(2026, 3, 5, 9, 30))},
        // Berlin springs forward on 29 March 2026: the wall time is kept.
        {"a passed time moves to the next day's same wall time", "Call at 9am", std::nullopt,
         timed("Call", local(2026, 3, 29, 9)), {}, {}, local(2026, 3, 28, 10)},
        {"a span of days over the short day", "Trip Sat to Mon", std::nullopt,
         allDay("Trip", local(2026, 3, 28), local(2026, 3, 30)), {}, {}, local(2026, 3, 28, 10)},
        {"a skipped hour on the hinted day is the next that exists", "Call at 2:30am", std::nullopt,
         timed("Call", local(2026, 3, 29, 3, 0)), [](EventResolver& r) { r.defaultDay = local(2026, 3, 29, 12); }},
    });
    // The next whole hour inside the repeated hour of 25 October 2026.
    const EventResolver resolver{test::berlin(), 60, {}, {}, std::nullopt};
    const DateTextParser parser(test::berlin());
    // Both moments read 02:30 on a Berlin clock, so they are written in UTC, where they are an
    // hour apart.
    const QDateTime firstHalfPast = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);   // 02:30 summer time
    const QDateTime secondHalfPast = QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC);  // 02:30 winter time
    // The next whole hour after 00:30 UTC is 01:00 UTC, which is 02:00 winter time: the clock
    // shows less than now, yet the moment is later. Rounding the wall time to 03:00 would skip an
    // hour. QDateTime compares moments, so the zone of the result does not matter.
    EXPECT_EQ(resolver.resolve("Buy milk", parser.parse("Buy milk", firstHalfPast), std::nullopt, firstHalfPast)->start,
              QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC));
    // In the second pass 01:30 UTC goes to 02:00 UTC, which is 03:00 winter time.
    EXPECT_EQ(resolver.resolve("Buy milk", parser.parse("Buy milk", secondHalfPast), std::nullopt, secondHalfPast)->start,
              QDateTime(QDate(2026, 10, 25), QTime(2, 0), Qt::UTC));
}

// The text is cut at hyphens, pieces that are empty or no number are ignored, and exactly three
// numbers must remain. "2026-03-06T10" loses "06T10", keeps two and gives no day.
TEST(EventResolver, ParseDay) {
    const auto& berlin = test::berlin();
    struct Row {
        const char* text;
        std::optional<QDateTime> day;
    };
    // The three numbers must also form a real date: 30 February is refused, not rolled over into
    // March, and a year of eleven digits gives no day.
    const Row rows[] = {
        {"2026-03-06", local(2026, 3, 6)},
        {"2026-3-6", local(2026, 3, 6)},
        {"-2026--03-06-", local(2026, 3, 6)},
        {"2026-x-03-06", local(2026, 3, 6)},  // pieces that are no number are dropped
        {"+2026-03-06", local(2026, 3, 6)},
        {"2026-03", std::nullopt},
        {"2026-03-06-01", std::nullopt},
        {"2026-03-06T10", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"99999999999-01-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(EventResolver::parseDay(row.text, berlin), row.day) << row.text;
    // The model reads and writes Gregorian figures, whatever the user's
    // calendar system.
    const format::CalendarContext hebrew(QStringLiteral("Europe/Berlin"), QStringLiteral("he_IL@calendar=hebrew"));
    // Guards the check below: with a Gregorian context it would pass without proving anything.
    ASSERT_FALSE(hebrew.isGregorian());
    EXPECT_EQ(EventResolver::parseDay("2026-03-06", hebrew), local(2026, 3, 6));
}

// Works like parseDay with colons and exactly two numbers, so seconds are refused, as in
// "12:30:00". The hour goes from 0 to 23 and the minute from 0 to 59.
TEST(EventResolver, ParseTime) {
    using HM = EventResolver::HourMinute;
    struct Row {
        const char* text;
        std::optional<HM> time;
    };
    // "9:5" is read number by number as five past nine, not as 9:50.
    const Row rows[] = {
        {"09:30", HM{9, 30}}, {"9:5", HM{9, 5}},      {"0:00", HM{0, 0}},  {"23:59", HM{23, 59}},
        {":9::30:", HM{9, 30}}, {"24:00", std::nullopt}, {"9:75", std::nullopt}, {"12", std::nullopt},
        {"12:30:00", std::nullopt}, {"ab:cd", std::nullopt}, {"", std::nullopt}, {"-1:30", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(EventResolver::parseTime(row.text), row.time) << row.text;
}

// A match needs two things: the asked name must fit an option's title, and the text itself must
// mention it. Both comparisons lower-case by the rules of the resolver's locale.
TEST(EventResolver, MatchOptionByTheLocale) {
    const EventResolver english{test::berlin(), 60, {}, {}, std::nullopt};
    const EventResolver turkish{format::CalendarContext(QStringLiteral("Europe/Istanbul"), QStringLiteral("tr_TR")), 60,
                                {}, {}, std::nullopt};
    const std::vector<Option> options = {Option{"is", "İş"}, Option{"ev", "Ev"}};
    // Turkish lower-cases "İ" to "i": the text "iş toplantısı" mentions "İş".
    EXPECT_EQ(turkish.matchOption(QString("iş"), "iş toplantısı yarın", options), "is");
    // Outside the Turkish rules, "İ" lower-cases to "i" with a combining dot after it, so the
    // title neither equals nor contains "iş".
    EXPECT_EQ(english.matchOption(QString("iş"), "iş toplantısı yarın", options), std::nullopt);
    // A name of blanks counts as no name, although the text does mention an option.
    EXPECT_EQ(english.matchOption(QString("  "), "ev", options), std::nullopt);
    EXPECT_EQ(english.matchOption(std::nullopt, "ev", options), std::nullopt);
    // Case is ignored throughout: the asked "EV", the title "Ev" and the "ev" in the text agree.
    EXPECT_EQ(english.matchOption(QString("EV"), "Dinner at ev", options), "ev");
    // An empty title is contained in nothing.
    EXPECT_EQ(english.matchOption(QString("Work"), "Work", {Option{"empty", ""}, Option{"w", "Work"}}), "w");
}

}  // namespace
}  // namespace quillet
