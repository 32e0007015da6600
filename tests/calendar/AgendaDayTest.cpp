/*
 * Checks how a stored reminder becomes an agenda reminder, with its due instant worked out in a
 * calendar context, and how a day then merges events and reminders into one display order. Small
 * builders make the input, and the ids() overloads reduce the results to id lists, so an order is
 * compared as plain text. The last tests cover equality and hashing of items and days.
 */
#include "calendar/AgendaDay.h"
#include "calendar/AgendaReminder.h"

#include "calendar/StoreValues.h"
#include "platform/format/CalendarContext.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::DateComponents;
using test::calendar;
using test::utc;

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin);
}

store::StoreReminder reminder(std::optional<DateComponents> due, const QString& title = QStringLiteral("Pay rent")) {
    auto body = std::make_shared<store::StoreReminderBody>();
    body->location = store::ItemLocation{QStringLiteral("todo"), QStringLiteral("r1.ics"), QStringLiteral("r1"), {}, false};
    body->calendarId = QStringLiteral("todo");
    body->title = title;
    body->dueDateComponents = std::move(due);
    return store::StoreReminder(std::move(body));
}

// Without an hour the minute argument is ignored and the result is a plain day.
DateComponents dueOn(int year, int month, int day, std::optional<int> hour = std::nullopt, int minute = 0,
                     std::optional<QTimeZone> zone = std::nullopt) {
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    // The time fields are set together or not at all. This is what separates a day from midnight:
    // both give the same due instant, but only the second has a due time.
    if (hour) {
        c.hour = *hour;
        c.minute = minute;
        c.second = 0;
    }
    // Left empty, the time is floating and is read in the zone of the calendar context.
    c.timeZone = std::move(zone);
    return c;
}

TEST(AgendaReminderFromStore, WorksOutTheDueDate) {
    const format::CalendarContext berlinCalendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    struct Case {
        const char* name;
        std::optional<DateComponents> due;
        std::optional<QDateTime> expected;
        bool hasDueTime;
    };
    // 09:00 in Tokyo, nine hours ahead of UTC, is 00:00 UTC. On 29 March 2026 Berlin's clocks jump
    // from 02:00 to 03:00, and 02:30 lands on 03:00, the first valid time, not on 03:30. An
    // impossible day or hour gives no reminder at all instead of rolling over into the next month
    // or day.
    const Case cases[] = {
        {"no due date", std::nullopt, std::nullopt, false},
        {"a day", dueOn(2024, 9, 12), berlin(2024, 9, 12), false},
        {"a floating time", dueOn(2024, 9, 12, 9, 30), berlin(2024, 9, 12, 9, 30), true},
        {"midnight with a time", dueOn(2024, 9, 12, 0), berlin(2024, 9, 12), true},
        {"a time in another zone", dueOn(2024, 9, 12, 9, 0, QTimeZone("Asia/Tokyo")), utc(2024, 9, 12, 0), true},
        {"UTC", dueOn(2024, 9, 12, 9, 0, QTimeZone::utc()), utc(2024, 9, 12, 9), true},
        // A wall time the clocks skip moves on to the next valid one.
        {"inside the spring gap", dueOn(2026, 3, 29, 2, 30), berlin(2026, 3, 29, 3, 0), true},
        {"no such day", dueOn(2024, 2, 30), std::nullopt, false},
        {"no such hour", dueOn(2024, 2, 3, 25), std::nullopt, false},
    };
    // The list title holds an HTML entity on purpose: the agenda is expected to show it decoded,
    // as "Home & Garden".
    const store::StoreCalendar list = calendar(QStringLiteral("todo"), QStringLiteral("Home &amp; Garden"),
                                               QColor(0xff, 0x95, 0x00));
    for (const Case& c : cases) {
        const std::optional<AgendaReminder> agenda = AgendaReminder::fromStore(reminder(c.due), list, berlinCalendar);
        // Presence is settled first, because the checks below dereference both optionals. A
        // mismatch ends the whole test, so later cases don't run.
        ASSERT_EQ(agenda.has_value(), c.expected.has_value()) << c.name;
        if (!agenda) continue;
        // QDateTime compares instants, so a UTC expectation can match a due date held in another
        // zone.
        EXPECT_EQ(agenda->due, *c.expected) << c.name << ": " << agenda->due.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(agenda->hasDueTime, c.hasDueTime) << c.name;
        EXPECT_EQ(agenda->id, u"todo/r1");
        EXPECT_EQ(agenda->title, u"Pay rent");
        EXPECT_EQ(agenda->listTitle, u"Home & Garden");
        EXPECT_EQ(agenda->color, QColor(0xff, 0x95, 0x00));
    }
}

// The year must not be read in the user's calendar system, where Buddhist year 2024 would be 1481.
// Bangkok is seven hours ahead of UTC, so 09:00 there is 02:00 UTC.
TEST(AgendaReminderFromStore, DueDatesAreGregorianInEveryCalendarSystem) {
    const format::CalendarContext buddhist(QStringLiteral("Asia/Bangkok"), QStringLiteral("th_TH"));
    // If this locale gave a Gregorian context, the test would pass without proving anything.
    ASSERT_FALSE(buddhist.isGregorian());
    const auto agenda = AgendaReminder::fromStore(reminder(dueOn(2024, 9, 12, 9)), calendar(), buddhist);
    ASSERT_TRUE(agenda);
    EXPECT_EQ(agenda->due, utc(2024, 9, 12, 2));
}

// Only a title without characters is replaced; one made of spaces is kept as it is.
TEST(AgendaReminderFromStore, AnEmptyTitleIsNewReminder) {
    const format::CalendarContext cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const auto agenda = AgendaReminder::fromStore(reminder(dueOn(2024, 1, 1), QString()), calendar(), cal);
    ASSERT_TRUE(agenda);
    EXPECT_EQ(agenda->title, u"New Reminder");
    const auto blank = AgendaReminder::fromStore(reminder(dueOn(2024, 1, 1), QStringLiteral("  ")), calendar(), cal);
    EXPECT_EQ(blank->title, u"  ");
}

AgendaEvent timedEvent(const char* id, const QDateTime& start) {
    AgendaEvent e;
    e.setId(QString::fromUtf8(id));
    e.start = start;
    e.end = start.addSecs(1800);
    return e;
}

// Only the flag differs from a timed event; the end still lies 30 minutes after the start.
AgendaEvent allDayEvent(const char* id, const QDateTime& day) {
    AgendaEvent e = timedEvent(id, day);
    e.mutableDetails().isAllDay = true;
    return e;
}

// The id doubles as the title.
AgendaReminder due(const char* id, const QDateTime& when, bool hasTime) {
    return AgendaReminder{QString::fromUtf8(id), QString::fromUtf8(id), when, hasTime, QStringLiteral("Reminders"),
                          QColor(Qt::blue)};
}

QStringList ids(const QList<AgendaItem>& items) {
    QStringList result;
    for (const AgendaItem& item : items) result.append(item.id());
    return result;
}

QStringList ids(const QList<AgendaReminder>& reminders) {
    QStringList result;
    for (const AgendaReminder& r : reminders) result.append(r.id);
    return result;
}

// The order is all-day events, then untimed reminders, then everything with a time. A reminder
// counts as untimed if it has no due time or was due before the day began, so the date of the day
// must be set for the split to work.
TEST(AgendaDayOrder, ItemsComeInDisplayOrder) {
    const QDateTime today = berlin(2024, 9, 12);
    AgendaDay day;
    day.date = today;
    day.setAllDay({allDayEvent("holiday", today), allDayEvent("trip", today)});
    // "early" is given last on purpose, to show that timed entries are sorted by start.
    day.setTimed({timedEvent("standup", berlin(2024, 9, 12, 9)), timedEvent("review", berlin(2024, 9, 12, 9)),
                 timedEvent("lunch", berlin(2024, 9, 12, 12)), timedEvent("early", berlin(2024, 9, 12, 8))});
    day.reminders = {
        due("call-at-9", berlin(2024, 9, 12, 9), true),           // same minute as two events
        due("overdue-timed", berlin(2024, 9, 10, 15), true),      // gathered under today
        due("today-no-time", today, false),
        due("midnight-timed", today, true),                       // at the day's start: timed
        due("overdue-day", berlin(2024, 9, 1), false),
        due("evening", berlin(2024, 9, 12, 18), true),
        due("call-at-9-too", berlin(2024, 9, 12, 9), true),
    };

    // Untimed reminders keep the order they were given in: "overdue-day" is the oldest but stays
    // last.
    EXPECT_EQ(ids(day.untimedReminders()),
              (QStringList{"overdue-timed", "today-no-time", "overdue-day"}));
    // Ties keep their given order, with events ahead of reminders: at 09:00 come standup, review,
    // then the two calls.
    EXPECT_EQ(ids(day.timedItems()), (QStringList{"midnight-timed", "early", "standup", "review", "call-at-9",
                                                  "call-at-9-too", "lunch", "evening"}));
    EXPECT_EQ(ids(day.items()),
              (QStringList{"holiday", "trip", "overdue-timed", "today-no-time", "overdue-day", "midnight-timed", "early",
                           "standup", "review", "call-at-9", "call-at-9-too", "lunch", "evening"}));
}

TEST(AgendaDayOrder, AnEmptyDayHasNoItems) {
    AgendaDay day;
    day.date = berlin(2024, 9, 12);
    EXPECT_TRUE(day.items().isEmpty());
    EXPECT_TRUE(day.timedItems().isEmpty());
    EXPECT_TRUE(day.untimedReminders().isEmpty());
}

TEST(AgendaItemValue, IdentityIsThePayloadsId) {
    const AgendaItem event = AgendaItem::ofEvent(timedEvent("work/E1|1.0", utc(2024, 1, 1)));
    const AgendaItem reminder = AgendaItem::ofReminder(due("todo/R1", utc(2024, 1, 1), false));
    EXPECT_EQ(event.id(), u"work/E1|1.0");
    EXPECT_EQ(reminder.id(), u"todo/R1");
    // Only the accessor for the kind the item holds yields a value; the other one tests false.
    ASSERT_TRUE(event.event());
    EXPECT_FALSE(event.reminder());
    ASSERT_TRUE(reminder.reminder());
    EXPECT_FALSE(reminder.event());
    EXPECT_NE(event, reminder);
    EXPECT_EQ(event, AgendaItem::ofEvent(timedEvent("work/E1|1.0", utc(2024, 1, 1))));
    // Two items built separately from equal events must hash alike, or a hash container would miss
    // one when looking up the other.
    EXPECT_EQ(qHash(event), qHash(AgendaItem::ofEvent(timedEvent("work/E1|1.0", utc(2024, 1, 1)))));
}

TEST(AgendaDayValue, EqualityCoversTheOverdueFields) {
    AgendaDay a;
    a.date = berlin(2024, 9, 12);
    a.reminders = {due("r", berlin(2024, 9, 1), false)};
    AgendaDay b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The count is a stored field, not derived from the reminders: both days hold the same overdue
    // reminder and still differ.
    b.overdueCount = 1;
    EXPECT_NE(a, b);
    // Starting again from a copy leaves the collapsed flag as the only difference.
    b = a;
    b.isOverdueCollapsed = true;
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general; this expects the collapsed flag to go into it.
    EXPECT_NE(qHash(a), qHash(b));
}

}  // namespace
}  // namespace quillet
