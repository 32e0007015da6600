/*
 * Pins the strings, flags and numbers that agenda rows display by feeding hand-built reminders,
 * days and counts to functions called without a row object. The current time is an argument, so
 * the expectations rest on the dates written in the tests. Where the overdue state matters, it is
 * computed first and handed on to the red-subtitle check, while the time, subtitle and
 * accessibility label depend on the day the row stands under. Most tests walk a table, and a
 * separate check covers which row of a multi-day event is highlighted.
 */
#include "agenda/OverdueGroup.h"
#include "agenda/ReminderRowTexts.h"
#include "agenda/RowBackground.h"
#include "agenda/AgendaRowFixtures.h"
#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::dayStart;
using test::reminder;
using test::rowCalendar;
using test::wall;

// A timed reminder is compared with `now` itself and the comparison is strict: due 9:59 at 10:00
// is overdue, due at exactly 10:00 is not. An untimed one has the whole of its day, so one stored
// at midnight of March 5 is not overdue at 10:00 that day, although its timestamp lies in the
// past.
TEST(ReminderRowOverdue, TimedByTheMinuteUntimedByTheDay) {
    const QDateTime now = wall(2026, 3, 5, 10);
    struct Case {
        const char* name;
        AgendaReminder reminder;
        bool completed;
        bool overdue;
    };
    const Case cases[] = {
        {"timed, past today", reminder(QStringLiteral("a"), wall(2026, 3, 5, 9, 59), true), false, true},
        {"timed, exactly now", reminder(QStringLiteral("b"), now, true), false, false},
        {"timed, later today", reminder(QStringLiteral("c"), wall(2026, 3, 5, 18), true), false, false},
        {"untimed today", reminder(QStringLiteral("d"), dayStart(2026, 3, 5), false), false, false},
        {"untimed yesterday", reminder(QStringLiteral("e"), dayStart(2026, 3, 4), false), false, true},
        {"completed and overdue", reminder(QStringLiteral("f"), dayStart(2026, 3, 1), false), true, false},
        {"completed timed past", reminder(QStringLiteral("g"), wall(2026, 3, 5, 8), true), true, false},
    };
    for (const Case& c : cases) {
        // Completion overrides the date: the untimed reminder of March 1 is four days late here
        // and still yields false.
        EXPECT_EQ(ReminderRow::isOverdue(c.reminder, c.completed, now, rowCalendar()), c.overdue) << c.name;
    }
}

// Guards against measuring an untimed day as 24 hours. March 29 is an hour short, so midnight plus
// 24 hours would be 1:00 on March 30 and the check at midnight would fail. October 25 is an hour
// long, so the same sum would give 23:00 and the reminder would turn overdue before its day ends.
TEST(ReminderRowOverdue, UntimedTurnsOverdueAtTheNextMidnightOfShortAndLongDays) {
    const AgendaReminder spring = reminder(QStringLiteral("s"), dayStart(2026, 3, 29), false);
    EXPECT_FALSE(ReminderRow::isOverdue(spring, false, wall(2026, 3, 29, 23, 59, 59), rowCalendar()));
    EXPECT_TRUE(ReminderRow::isOverdue(spring, false, dayStart(2026, 3, 30), rowCalendar()));
    const AgendaReminder autumn = reminder(QStringLiteral("a"), dayStart(2026, 10, 25), false);
    EXPECT_FALSE(ReminderRow::isOverdue(autumn, false, wall(2026, 10, 25, 23, 59, 59), rowCalendar()));
    EXPECT_TRUE(ReminderRow::isOverdue(autumn, false, dayStart(2026, 10, 26), rowCalendar()));
}

// Both texts depend on the day the row is listed under, not on the current time. A time appears
// just for a timed reminder due on that day; one carried over from an earlier day loses its time
// and gets a "Due" date in the subtitle instead.
TEST(ReminderRowTexts, TimeColumnAndSecondLine) {
    const QDateTime today = dayStart(2026, 3, 5);
    struct Case {
        const char* name;
        AgendaReminder reminder;
        QDateTime day;
        // An absent value means that the row has no time column, which differs from a column with
        // empty text.
        std::optional<QString> time;
        QString subtitle;
    };
    // The date form follows the calendar year of the listed day, not the distance: January 2, 2026
    // keeps its weekday and drops the year, while December 30, 2025, only 65 days before March 5,
    // shows the year and no weekday. An empty list title leaves the separator and its trailing
    // space in place. Times hold a narrow no-break space before AM, so an ordinary space fails the
    // comparison.
    const Case cases[] = {
        {"timed today", reminder(QStringLiteral("a"), wall(2026, 3, 5, 9, 5), true), today,
         QStringLiteral("9:05\u202FAM"), QStringLiteral("Errands")},
        {"untimed today", reminder(QStringLiteral("b"), today, false), today, std::nullopt, QStringLiteral("Errands")},
        {"timed yesterday under today", reminder(QStringLiteral("c"), wall(2026, 3, 4, 18), true), today, std::nullopt,
         QStringLiteral("Due Wed, Mar 4 \u00B7 Errands")},
        {"untimed earlier this year", reminder(QStringLiteral("d"), dayStart(2026, 1, 2), false), today, std::nullopt,
         QStringLiteral("Due Fri, Jan 2 \u00B7 Errands")},
        {"earlier year", reminder(QStringLiteral("e"), dayStart(2025, 12, 30), false), today, std::nullopt,
         QStringLiteral("Due Dec 30, 2025 \u00B7 Errands")},
        {"empty list title", reminder(QStringLiteral("f"), dayStart(2026, 3, 4), false, QString()), today, std::nullopt,
         QStringLiteral("Due Wed, Mar 4 \u00B7 ")},
        {"timed on the short day", reminder(QStringLiteral("g"), wall(2026, 3, 29, 3, 30), true), dayStart(2026, 3, 29),
         QStringLiteral("3:30\u202FAM"), QStringLiteral("Errands")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReminderRow::timeText(c.reminder, c.day, rowCalendar()), c.time) << c.name;
        EXPECT_EQ(ReminderRow::subtitle(c.reminder, c.day, rowCalendar()), c.subtitle) << c.name;
    }
}

// Red needs two things together: the overdue flag and a due date before the listed day. A reminder
// due at 8:00 today is overdue at 10:00, yet its second line stays uncoloured.
TEST(ReminderRowTexts, RedSecondLineOnlyForOverdueFromAnEarlierDay) {
    const QDateTime today = dayStart(2026, 3, 5);
    const QDateTime now = wall(2026, 3, 5, 10);
    const AgendaReminder pastToday = reminder(QStringLiteral("a"), wall(2026, 3, 5, 8), true);
    const AgendaReminder yesterday = reminder(QStringLiteral("b"), dayStart(2026, 3, 4), false);
    const bool pastTodayOverdue = ReminderRow::isOverdue(pastToday, false, now, rowCalendar());
    // Asserted first so that the false result below comes from the due day and not from a flag
    // that was false anyway.
    EXPECT_TRUE(pastTodayOverdue);
    EXPECT_FALSE(ReminderRow::isSubtitleRed(pastToday, pastTodayOverdue, today));
    EXPECT_TRUE(ReminderRow::isSubtitleRed(yesterday, true, today));
    EXPECT_FALSE(ReminderRow::isSubtitleRed(yesterday, false, today)) << "completed: nothing red";
}

// The argument says whether the row has a time column. Without one, the wider spacing and the
// extra leading padding apply together.
TEST(ReminderRowTexts, LayoutWithAndWithoutTimeColumn) {
    EXPECT_EQ(ReminderRow::stackSpacing(true), 5);
    EXPECT_EQ(ReminderRow::leadingPadding(true), 0);
    EXPECT_EQ(ReminderRow::stackSpacing(false), 8);
    EXPECT_EQ(ReminderRow::leadingPadding(false), 4);
}

TEST(ReminderRowTexts, CompletionAndAccessibilityTexts) {
    EXPECT_EQ(ReminderRow::completionSymbol(true), QStringLiteral("largecircle.fill.circle"));
    EXPECT_EQ(ReminderRow::completionSymbol(false), QStringLiteral("circle"));
    EXPECT_EQ(ReminderRow::completionHelpText(true), QStringLiteral("Mark as not completed"));
    EXPECT_EQ(ReminderRow::completionHelpText(false), QStringLiteral("Mark as completed"));
    EXPECT_EQ(ReminderRow::accessibilityValue(true), QStringLiteral("Completed"));
    // QString equality treats null and empty strings alike, so either one satisfies this check for
    // an open reminder.
    EXPECT_EQ(ReminderRow::accessibilityValue(false), QString());
    EXPECT_EQ(ReminderRow::accessibilityHint(true), QStringLiteral("Marks as not completed"));
    EXPECT_EQ(ReminderRow::accessibilityHint(false), QStringLiteral("Marks as completed"));

    // The label joins time, title and list title with commas and drops the parts that are missing.
    // "Milk" has neither time nor list title and so comes out alone, unlike the subtitle, which
    // keeps its separator before an empty list title.
    const QDateTime today = dayStart(2026, 3, 5);
    EXPECT_EQ(ReminderRow::accessibilityLabel(reminder(QStringLiteral("Call"), wall(2026, 3, 5, 9, 5), true), today,
                                              rowCalendar()),
              QStringLiteral("9:05\u202FAM, Call, Errands"));
    EXPECT_EQ(ReminderRow::accessibilityLabel(reminder(QStringLiteral("Milk"), today, false, QString()), today,
                                              rowCalendar()),
              QStringLiteral("Milk"));
}

// Comparing complete lists pins the order, the dividers and the flags of the entries along with
// their titles. Completion changes the first title and nothing else, so the second expectation is
// a copy of the first with that title replaced.
TEST(ReminderRowMenu, AlwaysAllSevenEntries) {
    const QList<RowMenuEntry> open = ReminderRow::contextMenu(false);
    using A = RowMenuAction;
    const QList<RowMenuEntry> expected{
        {A::toggleCompletion, QStringLiteral("Mark as Completed")},
        {A::editReminder, QStringLiteral("Edit Reminder")},
        {A::showInReminders, QStringLiteral("Show in Reminders")},
        RowMenuEntry::divider(),
        {A::copyReminderDetails, QStringLiteral("Copy Reminder Details")},
        RowMenuEntry::divider(),
        {A::deleteReminder, QStringLiteral("Delete Reminder"), true, true},
    };
    EXPECT_EQ(open, expected);
    QList<RowMenuEntry> completed = expected;
    completed[0].title = QStringLiteral("Mark as Not Completed");
    EXPECT_EQ(ReminderRow::contextMenu(true), completed);
}

TEST(OverdueRow, CountTextAsPluralForms) {
    struct Case {
        int count;
        const char* text;
    };
    // The singular belongs to the number one alone and not to numbers ending in one, hence 21
    // takes the plural. 1234 is written without a grouping separator.
    const Case cases[] = {
        {1, "1 overdue reminder"},
        {2, "2 overdue reminders"},
        {3, "3 overdue reminders"},
        {21, "21 overdue reminders"},
        {1234, "1234 overdue reminders"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverdueRow::countText(c.count), QString::fromUtf8(c.text));
    }
    // The flag in this and the following checks means collapsed, so true gives the unrotated
    // chevron and false turns it by 90 degrees.
    EXPECT_EQ(OverdueRow::accessibilityValue(true), QStringLiteral("Collapsed"));
    EXPECT_EQ(OverdueRow::accessibilityValue(false), QStringLiteral("Expanded"));
    EXPECT_EQ(OverdueRow::chevronRotation(true), 0);
    EXPECT_EQ(OverdueRow::chevronRotation(false), 90);
}

TEST(RowBackground, LayersByHighlightHoverAndContrast) {
    struct Case {
        bool highlighted, hovered, contrast;
        RowBackgroundLayers layers;
    };
    // Highlight wins over hover: with both set, the first value falls from 0.45 to 0 and the
    // second is 1, just as without hover. Contrast turns on the third value in either state, but
    // the fourth becomes 1 only when the row is highlighted as well.
    const Case cases[] = {
        {false, false, false, {0, 0, false, 0}},
        {false, true, false, {0.45, 0, false, 0}},
        {true, true, false, {0, 1, false, 0}},
        {true, false, false, {0, 1, false, 0}},
        {true, false, true, {0, 1, true, 1}},
        {false, true, true, {0.45, 0, true, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowBackground::layers(c.highlighted, c.hovered, c.contrast), c.layers)
            << c.highlighted << c.hovered << c.contrast;
    }
    // Of an event over several days only the row on the highlight's day.
    const QDateTime monday = dayStart(2026, 3, 2);
    const QDateTime tuesday = dayStart(2026, 3, 3);
    EXPECT_TRUE(RowContainer::isHighlighted(QStringLiteral("a"), monday, QStringLiteral("a"), monday));
    EXPECT_FALSE(RowContainer::isHighlighted(QStringLiteral("a"), monday, QStringLiteral("a"), tuesday));
    EXPECT_FALSE(RowContainer::isHighlighted(QStringLiteral("a"), monday, QStringLiteral("b"), monday));
    EXPECT_FALSE(RowContainer::isHighlighted(QStringLiteral("a"), std::nullopt, QStringLiteral("a"), monday));
    // An absent highlight must not match a row whose id is empty and whose day is invalid, so
    // absence has to be tested before values are compared.
    EXPECT_FALSE(RowContainer::isHighlighted(std::nullopt, std::nullopt, QString(), QDateTime()));
}

}  // namespace
}  // namespace quillet
