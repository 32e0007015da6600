/*
 * Checks how one agenda day becomes a section: its title and subtitle, its rows in order, and the
 * place of the now line among them. The day, the moment taken as now and the calendar are passed
 * in, so the expected texts and positions do not depend on the machine's clock. DaySection::rows()
 * merges timed events and timed reminders and sets the now line between them; entries() puts the
 * all-day, overdue and untimed rows before these, and itemIDs() gives the same sequence without
 * the lines. Several dates lie at clock changes, where counting in 24-hour days gives wrong
 * answers.
 */
#include "agenda/DaySectionLayout.h"
#include "agenda/DaySectionTexts.h"
#include "agenda/NowLine.h"
#include "agenda/AgendaRowFixtures.h"
#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::dayStart;
using test::rowCalendar;
using test::wall;

// Calendar days decide, not the hours between. At 23:59:59 on 5 March the 6th is one second away
// and still Tomorrow, and at 00:00:00 the 4th is already Yesterday. From two days off in either
// direction the weekday name takes over.
TEST(DaySectionTitle, NamesTheDaysAroundTheClockAndWeekdaysOtherwise) {
    struct Case {
        QDateTime date;
        QDateTime clockNow;
        const char* title;
    };
    // Why the short day matters: from the start of 29 March to the start of 30 March is 23 hours,
    // so dividing by 24 and truncating would give 0 days and call the 30th Today.
    const Case cases[] = {
        {dayStart(2026, 3, 5), wall(2026, 3, 5, 10), "Today"},
        {dayStart(2026, 3, 6), wall(2026, 3, 5, 23, 59, 59), "Tomorrow"},
        {dayStart(2026, 3, 4), wall(2026, 3, 5, 0, 0, 0), "Yesterday"},
        {dayStart(2026, 3, 7), wall(2026, 3, 5, 10), "Saturday"},
        {dayStart(2026, 3, 3), wall(2026, 3, 5, 10), "Tuesday"},
        // The 23-hour and 25-hour days and their neighbours.
        {dayStart(2026, 3, 29), wall(2026, 3, 28, 23, 30), "Tomorrow"},
        {dayStart(2026, 3, 30), wall(2026, 3, 29, 23, 30), "Tomorrow"},
        {dayStart(2026, 3, 28), wall(2026, 3, 29, 1, 59), "Yesterday"},
        {dayStart(2026, 10, 25), wall(2026, 10, 25, 23, 59), "Today"},
        {dayStart(2026, 10, 26), wall(2026, 10, 25, 23, 59), "Tomorrow"},
        {dayStart(2026, 10, 27), wall(2026, 10, 25, 0, 30), "Tuesday"},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the date is printed to tell which one failed.
        EXPECT_EQ(DaySection::title(c.date, c.clockNow, rowCalendar()), QString::fromUtf8(c.title))
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DaySectionTitle, ADayWhoseMidnightIsSkippedIsStillToday) {
    // Havana moves from 00:00 to 01:00 on 8 March 2026: the day starts at 01:00.
    const format::CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    const QDateTime start = *havana.startOfDay(format::CivilDate{2026, 3, 8});
    const QDateTime noon = *havana.makeDate(format::CivilDate{2026, 3, 8}, 12);
    // The start passed in is 01:00, so a title that compared it with 00:00 of the same date would
    // miss the match.
    EXPECT_EQ(DaySection::title(start, noon, havana), QStringLiteral("Today"));
    // The steps to the neighbours differ in length: 24 hours from the start of the 7th to the
    // start of the 8th, but 23 from there to the start of the 9th. Both must count as one day.
    EXPECT_EQ(DaySection::title(*havana.startOfDay(format::CivilDate{2026, 3, 7}), noon, havana),
              QStringLiteral("Yesterday"));
    EXPECT_EQ(DaySection::title(*havana.startOfDay(format::CivilDate{2026, 3, 9}), noon, havana),
              QStringLiteral("Tomorrow"));
}

// The year number decides, not the distance. 31 December 2026 is 301 days ahead and goes without a
// year, while 1 January 2027, one day further, gets one.
TEST(DaySectionSubtitle, AddsTheYearOnlyOutsideTheCurrentYear) {
    const QDateTime now = wall(2026, 3, 5, 10);
    EXPECT_EQ(DaySection::subtitle(dayStart(2026, 3, 5), now, rowCalendar()), QStringLiteral("March 5"));
    EXPECT_EQ(DaySection::subtitle(dayStart(2026, 12, 31), now, rowCalendar()), QStringLiteral("December 31"));
    EXPECT_EQ(DaySection::subtitle(dayStart(2027, 1, 1), now, rowCalendar()), QStringLiteral("January 1, 2027"));
    EXPECT_EQ(DaySection::subtitle(dayStart(2025, 12, 31), now, rowCalendar()), QStringLiteral("December 31, 2025"));
    // The language sets the order and punctuation as well as the month's name, so the text cannot
    // be put together from fixed parts.
    const format::CalendarContext german(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    EXPECT_EQ(DaySection::subtitle(dayStart(2026, 3, 5), now, german), QStringLiteral("5. März"));
}

TEST(DaySectionTitle, IsRedOnlyOnTheModelsDay) {
    // At 00:10 the next day starts in 22 hours 50 minutes, less than a full day away, and still
    // must not count as today.
    const QDateTime now = wall(2026, 3, 29, 0, 10);  // the short day
    EXPECT_TRUE(DaySection::isToday(dayStart(2026, 3, 29), now, rowCalendar()));
    EXPECT_FALSE(DaySection::isToday(dayStart(2026, 3, 28), now, rowCalendar()));
    EXPECT_FALSE(DaySection::isToday(dayStart(2026, 3, 30), now, rowCalendar()));
}

// Each variant below copies the empty day and adds a single kind of content, so a failure points
// to the kind that was overlooked.
TEST(DaySectionNoEvents, OnlyWhenNothingAtAllIsListed) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    EXPECT_TRUE(DaySection::showsNoEvents(day));
    EXPECT_EQ(DaySection::noEventsText(), QStringLiteral("No events"));

    AgendaDay overdueOnly = day;
    // Here the overdue reminders exist only as a count, with the reminders list left empty. A
    // check of the lists alone would take this day for an empty one.
    overdueOnly.overdueCount = 3;
    overdueOnly.isOverdueCollapsed = true;
    EXPECT_FALSE(DaySection::showsNoEvents(overdueOnly));

    AgendaDay withAllDay = day;
    withAllDay.setAllDay({test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 5}, 1)});
    EXPECT_FALSE(DaySection::showsNoEvents(withAllDay));

    AgendaDay withReminder = day;
    withReminder.reminders = {test::reminder(QStringLiteral("Milk"), day.date, false)};
    EXPECT_FALSE(DaySection::showsNoEvents(withReminder));
}

// Comparing ids checks presence and order in one step: a missing, extra or moved row fails alike.
QStringList rowIDs(const QList<DaySectionRow>& rows) {
    QStringList ids;
    for (const DaySectionRow& row : rows) ids.append(row.id());
    return ids;
}

QStringList entryIDs(const QList<DaySectionEntry>& entries) {
    QStringList ids;
    for (const DaySectionEntry& entry : entries) ids.append(entry.id);
    return ids;
}

// Today, 5 March 2026, with timed events at 9:00, 10:00 and 10:00:01 and a
// timed reminder at 9:30.
AgendaDay fixtureDay() {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    // The one second between Ten and Later lets a now of exactly 10:00 fall between them, which
    // shows whether an item starting at now counts as later.
    day.setTimed({test::timedEvent(QStringLiteral("Nine"), wall(2026, 3, 5, 9), 30),
                 test::timedEvent(QStringLiteral("Ten"), wall(2026, 3, 5, 10), 30),
                 test::timedEvent(QStringLiteral("Later"), wall(2026, 3, 5, 10, 0, 1), 30)});
    // The reminder is kept in a list of its own, yet its row belongs between Nine and Ten, so
    // rows() has to merge the two lists by time.
    day.reminders = {test::reminder(QStringLiteral("Call"), wall(2026, 3, 5, 9, 30), true)};
    return day;
}

// The comparison is strict. With now at 10:00, Nine, Call and Ten are not later than now, and
// Later is the first that is, so the line gets index 3.
TEST(NowLine, StandsBeforeTheFirstItemLaterThanNow) {
    const AgendaDay day = fixtureDay();
    const QString nine = day.timed()[0].id(), ten = day.timed()[1].id(), later = day.timed()[2].id();
    const QString call = day.reminders[0].id;
    const QString now(kNowRowID);
    struct Case {
        QDateTime now;
        QStringList ids;
    };
    // The last two cases need a check of the day itself. By times alone, 9:00 on the 6th would put
    // the line after the last row and 23:00 on the 4th before the first.
    const Case cases[] = {
        {wall(2026, 3, 5, 8), {now, nine, call, ten, later}},
        {wall(2026, 3, 5, 9), {nine, now, call, ten, later}},  // started at now: above
        {wall(2026, 3, 5, 9, 45), {nine, call, now, ten, later}},
        {wall(2026, 3, 5, 10), {nine, call, ten, now, later}},  // one second later: below
        {wall(2026, 3, 5, 22), {nine, call, ten, later, now}},  // all past: after the last
        {wall(2026, 3, 6, 9), {nine, call, ten, later}},       // another day: no line
        {wall(2026, 3, 4, 23), {nine, call, ten, later}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowIDs(DaySection::rows(day, c.now, rowCalendar())), c.ids) << c.now.toString().toStdString();
    }
}

TEST(NowLine, NoLineWithoutTimedItems) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    day.setAllDay({test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 5}, 1)});
    day.reminders = {test::reminder(QStringLiteral("Milk"), day.date, false)};
    // At noon of the day itself a line would be due, but all-day events and untimed reminders give
    // no rows here, and the line does not stand alone.
    EXPECT_TRUE(DaySection::rows(day, wall(2026, 3, 5, 12), rowCalendar()).isEmpty());
    // An empty list gives no index at all. An index of 0 would mean a line before the first row.
    EXPECT_EQ(DaySection::nowLineIndex({}, wall(2026, 3, 5, 12)), std::nullopt);
    EXPECT_EQ(NowIndicator::accessibilityLabel(), QStringLiteral("Now"));
}

TEST(NowLine, OnTheShortDayAnEventAcrossTheSkippedHourCountsByInstant) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 29);
    // 01:30 CET and 03:30 CEST are one hour apart.
    day.setTimed({test::timedEvent(QStringLiteral("Early"), wall(2026, 3, 29, 1, 30), 30),
                 test::timedEvent(QStringLiteral("After"), wall(2026, 3, 29, 3, 30), 30)});
    // Reached by adding elapsed seconds, because the wall time 02:00 does not exist on this day.
    // Now is 30 minutes after Early starts and 30 minutes before After does, so the line goes
    // between them.
    const QDateTime now = wall(2026, 3, 29, 1, 30).addSecs(30 * 60);  // 02:00 CET = 03:00 CEST
    EXPECT_EQ(rowIDs(DaySection::rows(day, now, rowCalendar())),
              (QStringList{day.timed()[0].id(), QString(kNowRowID), day.timed()[1].id()}));
}

TEST(DaySectionLayout, ListsRowsInTheirFixedOrder) {
    AgendaDay day = fixtureDay();
    day.setAllDay({test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 4}, 3)});
    // An untimed reminder, and one from yesterday gathered under today.
    day.reminders.prepend(test::reminder(QStringLiteral("Milk"), day.date, false));
    // Although last in the list and timed, Old belongs to an earlier day, so it is expected next
    // to Milk, ahead of the timed rows.
    day.reminders.append(test::reminder(QStringLiteral("Old"), wall(2026, 3, 4, 18), true));
    day.overdueCount = 1;

    const QList<DaySectionEntry> entries = DaySection::entries(day, wall(2026, 3, 5, 9, 45), rowCalendar());
    using Kind = DaySectionEntry::Kind;
    QList<Kind> kinds;
    for (const DaySectionEntry& entry : entries) kinds.append(entry.kind);
    EXPECT_EQ(kinds, (QList<Kind>{Kind::allDayEvent, Kind::overdueGroup, Kind::reminder, Kind::reminder, Kind::event,
                                  Kind::reminder, Kind::nowLine, Kind::event, Kind::event}));
    EXPECT_EQ(entryIDs(entries),
              (QStringList{day.allDay()[0].id(), QString(kOverdueRowID), QStringLiteral("list/Milk"), QStringLiteral("list/Old"),
                           day.timed()[0].id(), QStringLiteral("list/Call"), QString(kNowRowID), day.timed()[1].id(),
                           day.timed()[2].id()}));
    EXPECT_EQ(entries[0].event, day.allDay()[0]);
    // After the prepend the reminders are Milk, Call, Old, so index 1 is Call, the sixth entry.
    EXPECT_EQ(entries[5].reminder, day.reminders[1]);
}

// The rows a highlight can land on are the section's rows without the
// "No events" line and the now line, in the same order.
TEST(DaySectionLayout, ItemIDsFollowTheEntriesWithoutTheLines) {
    AgendaDay day = fixtureDay();
    day.setAllDay({test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 4}, 3)});
    day.reminders.prepend(test::reminder(QStringLiteral("Milk"), day.date, false));
    day.overdueCount = 2;
    // The expectation is taken from entries() so that the two orders cannot drift apart. Now lies
    // on the same day, which makes sure there is a now line to remove; the overdue group stays in.
    QStringList expected = entryIDs(DaySection::entries(day, wall(2026, 3, 5, 9, 45), rowCalendar()));
    expected.removeAll(QString(kNowRowID));
    EXPECT_EQ(DaySection::itemIDs(day), expected);

    // For an empty day entries() still returns the "No events" entry, but there is nothing to
    // highlight.
    AgendaDay empty;
    empty.date = dayStart(2026, 3, 5);
    EXPECT_TRUE(DaySection::itemIDs(empty).isEmpty());
}

TEST(DaySectionLayout, EmptyDayAndOverdueOnlyDay) {
    AgendaDay day;
    day.date = dayStart(2026, 3, 5);
    const QList<DaySectionEntry> empty = DaySection::entries(day, wall(2026, 3, 5, 9), rowCalendar());
    // Stops the test here on a wrong size, since the next line reads the first element.
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].kind, DaySectionEntry::Kind::noEvents);

    // The overdue group alone replaces the "No events" entry. There is still no now line, because
    // the day has no timed items.
    day.overdueCount = 4;
    day.isOverdueCollapsed = true;
    EXPECT_EQ(entryIDs(DaySection::entries(day, wall(2026, 3, 5, 9), rowCalendar())),
              QStringList{QString(kOverdueRowID)});
}

}  // namespace
}  // namespace quillet
