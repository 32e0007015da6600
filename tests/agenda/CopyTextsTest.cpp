/*
 * Checks the plain text built for copying an event, a reminder or a meeting link, and what then
 * lands on the clipboard. The text builders are compared as whole strings: line order, line breaks
 * and special spaces all count. Events and reminders are formatted through the shared Berlin
 * calendar, so wall times and day names follow its zone and not the machine's. The last test
 * writes to the application's real clipboard and needs a running QGuiApplication.
 */
#include "agenda/CopyTexts.h"
#include "agenda/AgendaRowFixtures.h"
#include "calendar/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::dayStart;
using test::reminder;
using test::rowCalendar;
using test::timedEvent;
using test::wall;

TEST(EventDetailsText, LinesByWhatTheEventHas) {
    AgendaEvent allDay = test::allDayEvent(QStringLiteral("Holiday"), {2026, 3, 5}, 1);
    AgendaEvent full = timedEvent(QStringLiteral("Planning"), wall(2026, 3, 5, 9), wall(2026, 3, 5, 10, 30));
    full.mutableDetails().location = QStringLiteral("Room 4");
    full.mutableDetails().meetingLink = test::zoomLink();
    // Copied from the event above, so it still carries the meeting link while its location now
    // holds the same address; the expected text has both lines, with no merging of equal ones.
    AgendaEvent repeatsLink = full;
    repeatsLink.mutableDetails().location = QStringLiteral("https://zoom.us/j/123456?pwd=a%20b");
    // Only four hours pass here, since 2:00 to 3:00 is skipped on 29 March; the text must show the
    // wall times 11:00 PM and 4:00 AM.
    AgendaEvent late = timedEvent(QStringLiteral("Night"), wall(2026, 3, 28, 23), wall(2026, 3, 29, 4));
    AgendaEvent conference = timedEvent(QStringLiteral("Summit"), wall(2026, 3, 2, 9), wall(2026, 3, 4, 17, 30));
    AgendaEvent toMidnight = timedEvent(QStringLiteral("Evening"), wall(2026, 3, 5, 22), dayStart(2026, 3, 6));
    AgendaEvent backwards = timedEvent(QStringLiteral("Odd"), wall(2026, 3, 5, 11), wall(2026, 3, 5, 10));
    AgendaEvent blankTitle = test::allDayEvent(QStringLiteral("  "), {2026, 10, 25}, 3);

    struct Case {
        const char* name;
        AgendaEvent event;
        QString text;
    };
    // Times in the same half of the day share one AM or PM (9:00 – 10:30 AM); otherwise each has
    // its own. The end's date appears only when the event runs past the midnight after its start,
    // so 22:00 to 0:00 names one day. All-day events name just their first day, even the one
    // lasting three.
    const Case cases[] = {
        {"all-day, nothing else", allDay, QStringLiteral("Holiday\nThursday, March 5")},
        {"timed with location and link", full,
         QStringLiteral("Planning\nThursday, March 5, 9:00\u2009\u2013\u200910:30\u202FAM\nRoom 4\n"
                        "https://zoom.us/j/123456?pwd=a%20b")},
        {"location repeating the link", repeatsLink,
         QStringLiteral("Planning\nThursday, March 5, 9:00\u2009\u2013\u200910:30\u202FAM\n"
                        "https://zoom.us/j/123456?pwd=a%20b\nhttps://zoom.us/j/123456?pwd=a%20b")},
        {"across midnight into the short day", late,
         QStringLiteral("Night\nSaturday, March 28, 11:00\u202FPM\u2009\u2013\u2009Sunday, March 29 at 4:00\u202FAM")},
        {"over three days", conference,
         QStringLiteral("Summit\nMonday, March 2, 9:00\u202FAM\u2009\u2013\u2009Wednesday, March 4 at 5:30\u202FPM")},
        {"ending at midnight", toMidnight,
         QStringLiteral("Evening\nThursday, March 5, 10:00\u202FPM\u2009\u2013\u200912:00\u202FAM")},
        {"end before start", backwards, QStringLiteral("Odd\nThursday, March 5, 11:00\u202FAM")},
        {"title kept as stored", blankTitle, QStringLiteral("  \nSunday, October 25")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventDetailsText(c.event, rowCalendar()), c.text) << c.name;
    }
}

TEST(ReminderDetailsText, AlwaysThreeLines) {
    // An empty list title still leaves its line, hence the trailing line break.
    EXPECT_EQ(reminderDetailsText(reminder(QStringLiteral("Milk"), dayStart(2026, 3, 5), false, QString()), rowCalendar()),
              QStringLiteral("Milk\nDue Thursday, March 5\n"));
    EXPECT_EQ(reminderDetailsText(reminder(QStringLiteral("Call"), wall(2026, 3, 29, 3, 15), true), rowCalendar()),
              QStringLiteral("Call\nDue Sunday, March 29 at 3:15\u202FAM\nErrands"));
}

TEST(MeetingLinkText, IsTheFullAddress) {
    // The %20 must stay encoded, as a decoded space would break the address when pasted.
    EXPECT_EQ(meetingLinkText(test::zoomLink()), QStringLiteral("https://zoom.us/j/123456?pwd=a%20b"));
}

TEST(CopyToPasteboard, TextAloneOrTextWithAUrl) {
    QClipboard* clipboard = QGuiApplication::clipboard();

    copyToPasteboard(QStringLiteral("https://zoom.us/j/1"), QUrl(QStringLiteral("https://zoom.us/j/1")));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://zoom.us/j/1"));
    EXPECT_EQ(clipboard->mimeData()->urls(), QList<QUrl>{QUrl(QStringLiteral("https://zoom.us/j/1"))});

    // Runs after the copy with a URL on purpose: the earlier URL must be gone from the clipboard.
    copyToPasteboard(QStringLiteral("Lunch\nFriday, March 6"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Lunch\nFriday, March 6"));
    EXPECT_FALSE(clipboard->mimeData()->hasUrls());
}

}  // namespace
}  // namespace quillet
