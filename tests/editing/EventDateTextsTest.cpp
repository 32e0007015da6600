// The day, date and time texts of the detail view and the editors, in
// en_US and de_DE, at 10:00 on Thursday 5 March 2026 in Berlin.

#include "editing/EventDateTexts.h"

#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace quillet {
namespace {

// Thin space and narrow no-break space, which the locale's formats put around the en dash of an
// interval and before AM or PM. They look like ordinary spaces on screen, so they are spliced into
// the expected texts by name; an ordinary space in their place would fail the exact comparison.
#define THIN "\u2009"
#define NNBSP "\u202F"

const QTimeZone kBerlin("Europe/Berlin");

// Month and day come first and the year last, so that a case spells out just what differs from
// midnight in 2026. Every moment here is wall-clock time in Berlin, the zone the calendar below
// uses too.
QDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0, int year = 2026) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), kBerlin);
}

// Built by at(), which reads kBerlin, so it has to stay below it: objects at namespace scope in
// one file are initialised in the order they are defined.
const QDateTime kNow = at(3, 5, 10);

format::CalendarContext calendar(const char* locale) {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QString::fromLatin1(locale));
}

// The end is taken as given, so a case can pass a span of no length or one that runs backwards.
AgendaEvent event(const QDateTime& start, const QDateTime& end, bool allDay = false) {
    AgendaEvent e;
    e.mutableDetails().title = QStringLiteral("Review");
    e.mutableDetails().isAllDay = allDay;
    e.start = start;
    e.end = end;
    e.occurrenceDate = start;
    return e;
}

// The window is six calendar days on either side of 5 March: 27 February to 11 March get a name,
// 26 February and 12 March a date. The three nearest days stay English under de_DE, while weekdays
// and dates follow the locale.
TEST(RelativeDayLabel, NamesTheNearDaysThenTheWeekdayThenDayAndMonth) {
    struct Case {
        QDateTime date;
        const char* en;
        const char* de;
    };
    const Case cases[] = {
        {at(3, 5, 0, 0), "Today", "Today"},
        {at(3, 5, 23, 59), "Today", "Today"},
        {at(3, 6, 9), "Tomorrow", "Tomorrow"},
        {at(3, 4, 23), "Yesterday", "Yesterday"},
        {at(3, 7, 12), "Saturday", "Samstag"},
        // Counted between starts of days: 23:59 six days ahead is a weekday,
        // midnight seven days ahead a date.
        {at(3, 11, 23, 59), "Wednesday", "Mittwoch"},
        {at(3, 12, 0, 0), "Mar 12", "12. März"},
        {at(2, 28, 8), "Saturday", "Samstag"},
        {at(2, 27, 23, 59), "Friday", "Freitag"},
        {at(2, 26, 12), "Feb 26", "26. Feb."},
        // Never a year, also in another year.
        {at(3, 5, 12, 0, 0, 2027), "Mar 5", "5. März"},
        {at(12, 24, 12, 0, 0, 2025), "Dec 24", "24. Dez."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDayLabel(c.date, kNow, calendar("en_US")), QString::fromUtf8(c.en)) << c.en;
        EXPECT_EQ(relativeDayLabel(c.date, kNow, calendar("de_DE")), QString::fromUtf8(c.de)) << c.de;
    }
}

// A midnight end is read in two ways. An all-day event from 5 March to 8 March 0:00 reads as
// ending on the 7th, because that midnight only closes the last day; a timed event ending on 6
// March 0:00 still names the 6th. The year appears in the single-day form and not in the
// intervals.
TEST(DateLine, OneDayInFullSeveralDaysAsAnInterval) {
    struct Case {
        const char* name;
        AgendaEvent event;
        const char* en;
        const char* de;
    };
    const Case cases[] = {
        {"timed", event(at(3, 5, 9), at(3, 5, 10, 30)), "Thursday, March 5, 2026", "Donnerstag, 5. März 2026"},
        {"all day, as the store gives it", event(at(3, 5), at(3, 5, 23, 59, 59), true), "Thursday, March 5, 2026",
         "Donnerstag, 5. März 2026"},
        {"all day, ending at the next midnight", event(at(3, 5), at(3, 6), true), "Thursday, March 5, 2026",
         "Donnerstag, 5. März 2026"},
        {"all day over three days", event(at(3, 5), at(3, 7, 23, 59, 59), true),
         "Thu, Mar 5" THIN "–" THIN "Sat, Mar 7", "Do., 5. – Sa., 7. März"},
        {"all day over three days, midnight end", event(at(3, 5), at(3, 8), true),
         "Thu, Mar 5" THIN "–" THIN "Sat, Mar 7", "Do., 5. – Sa., 7. März"},
        {"timed across midnight", event(at(3, 5, 23), at(3, 6, 1)), "Thu, Mar 5" THIN "–" THIN "Fri, Mar 6",
         "Do., 5. – Fr., 6. März"},
        {"timed ending at midnight", event(at(3, 5, 22), at(3, 6)), "Thu, Mar 5" THIN "–" THIN "Fri, Mar 6",
         "Do., 5. – Fr., 6. März"},
        // Spans that end before they start show the start's day.
        {"all day ending at its start", event(at(3, 5), at(3, 5), true), "Thursday, March 5, 2026",
         "Donnerstag, 5. März 2026"},
        {"timed ending a day early", event(at(3, 5, 9), at(3, 4, 9)), "Thursday, March 5, 2026",
         "Donnerstag, 5. März 2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateLine(c.event, calendar("en_US")), QString::fromUtf8(c.en)) << c.name;
        EXPECT_EQ(dateLine(c.event, calendar("de_DE")), QString::fromUtf8(c.de)) << c.name;
    }
}

// An event runs from its start, included, to its end, excluded: at 10:00 the one from 10:00 to
// 10:30 is running and the one from 9:00 to 10:00 has ended. "Now", "ended" and "All day" stay
// English in both locales, and only the counted phrase and the times are translated.
TEST(TimeLine, TimesAndHowTheEventStandsToNow) {
    struct Case {
        const char* name;
        AgendaEvent event;
        // The model's minute, which may differ from the clock; the clock is kNow in each row.
        QDateTime now;
        const char* en;
        const char* de;
    };
    // The phrases can be worked out from 10:00: all day on 6 March starts 14 hours later, and all
    // day today began 10 hours ago. An end before the start is dropped and the start stands alone.
    // In the row for the model's minute, the clock is still 30 seconds short of the end, yet 10:01
    // from the model makes it ended.
    const Case cases[] = {
        {"coming", event(at(3, 5, 12), at(3, 5, 13)), kNow, "12:00" THIN "–" THIN "1:00" NNBSP "PM · in 2 hours",
         "12:00–13:00 Uhr · in 2 Stunden"},
        {"running", event(at(3, 5, 9, 30), at(3, 5, 11)), kNow, "9:30" THIN "–" THIN "11:00" NNBSP "AM · now, ends in 1 hour",
         "09:30–11:00 Uhr · now, ends in 1 Stunde"},
        {"now at its start", event(at(3, 5, 10), at(3, 5, 10, 30)), kNow,
         "10:00" THIN "–" THIN "10:30" NNBSP "AM · now, ends in 30 minutes", "10:00–10:30 Uhr · now, ends in 30 Minuten"},
        {"now at its end", event(at(3, 5, 9), at(3, 5, 10)), kNow, "9:00" THIN "–" THIN "10:00" NNBSP "AM · ended",
         "09:00–10:00 Uhr · ended"},
        {"across midnight, times alone", event(at(3, 6, 23), at(3, 7, 1)), kNow,
         "11:00" NNBSP "PM" THIN "–" THIN "1:00" NNBSP "AM · tomorrow", "23:00" THIN "–" THIN "01:00 · morgen"},
        // The app model's minute decides running and ended; the phrases
        // count from the clock.
        {"ended by the model's minute", event(at(3, 5, 9), at(3, 5, 10, 0, 30)), at(3, 5, 10, 1),
         "9:00" THIN "–" THIN "10:00" NNBSP "AM · ended", "09:00–10:00 Uhr · ended"},
        {"ending before it starts", event(at(3, 5, 12), at(3, 5, 11)), kNow, "12:00" NNBSP "PM · in 2 hours",
         "12:00 · in 2 Stunden"},
        {"all day, coming", event(at(3, 6), at(3, 6, 23, 59, 59), true), kNow, "All day · in 14 hours",
         "All day · in 14 Stunden"},
        // Begun and not ended: never running, its start in words.
        {"all day, in progress", event(at(3, 5), at(3, 5, 23, 59, 59), true), kNow, "All day · 10 hours ago",
         "All day · vor 10 Stunden"},
        // Still on at 23:59:59.5: it ends at midnight, not a second earlier.
        {"all day, its last second", event(at(3, 5), at(3, 5, 23, 59, 59), true),
         at(3, 5, 23, 59, 59).addMSecs(500), "All day · 10 hours ago", "All day · vor 10 Stunden"},
        {"all day, ended", event(at(3, 4), at(3, 4, 23, 59, 59), true), kNow, "All day · ended", "All day · ended"},
        {"all day, ended, midnight end", event(at(3, 4), at(3, 5), true), kNow, "All day · ended", "All day · ended"},
    };
    for (const Case& c : cases) {
        // The model's minute goes before the clock. Both are QDateTime, so swapping them would
        // compile and only the rows where they differ could notice.
        EXPECT_EQ(timeLine(c.event, c.now, kNow, calendar("en_US")), QString::fromUtf8(c.en)) << c.name;
        EXPECT_EQ(timeLine(c.event, c.now, kNow, calendar("de_DE")), QString::fromUtf8(c.de)) << c.name;
    }
}

}  // namespace
}  // namespace quillet
