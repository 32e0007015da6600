// The date line and the alert line of the draft's card.

#include <gtest/gtest.h>

#include "quickentry/DraftPreviewTexts.h"
#include "quickentry/QuickEntryTestSupport.h"

namespace quillet::test {
namespace {

using DraftPreviewTexts::accessibleDescription;
using DraftPreviewTexts::accessibleName;
using DraftPreviewTexts::alertText;
using DraftPreviewTexts::dateText;

const QString nnbsp = QStringLiteral("\u202F");  // ICU's space before AM/PM

// Builds a draft with a fixed title. For an all-day draft the end is the last day itself, not the
// day after: 13 to 13 March is one day, 13 to 15 March is three.
EventDraft draft(const QDateTime& start, const QDateTime& end, bool allDay = false, bool undated = false) {
    EventDraft d;
    d.title = QStringLiteral("Lunch");
    d.start = start;
    d.end = end;
    d.isAllDay = allDay;
    d.isUndated = undated;
    return d;
}

struct DateCase {
    const char* name;
    EventDraft draft;
    // Kept apart from the draft because dateText takes it as its own argument: the same undated
    // draft reads "No date" as a reminder but shows its day and times as an event.
    bool isReminder;
    QString text;
};

TEST(DraftPreviewTexts, DateLineTable) {
    const QDateTime fri13 = local(2026, 3, 13, 13);
    // Reminders show their start and never an end. Events on one day name the date once and join
    // the times with a bare dash; timed events over two days repeat the date and put blanks around
    // the dash. An end at exactly 0:00 still belongs to the evening before, so 23:00 to 0:00 is
    // one day and 23:00 to 0:01 is two.
    const QList<DateCase> cases{
        {"undated reminder", draft(fri13, fri13, false, true), true, QStringLiteral("No date")},
        {"all-day reminder", draft(local(2026, 3, 13), local(2026, 3, 13), true), true, QStringLiteral("Fri, Mar 13")},
        {"timed reminder", draft(fri13, fri13.addSecs(3600)), true,
         QStringLiteral("Fri, Mar 13 \u00B7 1:00") + nnbsp + QStringLiteral("PM")},
        {"undated draft shown as an event still has a day", draft(fri13, fri13.addSecs(3600), false, true), false,
         QStringLiteral("Fri, Mar 13 \u00B7 1:00") + nnbsp + QStringLiteral("PM\u20132:00") + nnbsp +
             QStringLiteral("PM")},
        {"one-day all-day event", draft(local(2026, 3, 13), local(2026, 3, 13), true), false,
         QStringLiteral("Fri, Mar 13 \u00B7 All day")},
        {"all-day event over three days", draft(local(2026, 3, 13), local(2026, 3, 15), true), false,
         QStringLiteral("Fri, Mar 13\u2009\u2013\u2009Sun, Mar 15")},
        {"all-day event ending before it starts shows its first day", draft(local(2026, 3, 13), local(2026, 3, 11), true),
         false, QStringLiteral("Fri, Mar 13 \u00B7 All day")},
        {"timed event on one day", draft(fri13, fri13.addSecs(3600)), false,
         QStringLiteral("Fri, Mar 13 \u00B7 1:00") + nnbsp + QStringLiteral("PM\u20132:00") + nnbsp +
             QStringLiteral("PM")},
        {"an end at midnight counts as the same day", draft(local(2026, 3, 13, 23), local(2026, 3, 14)), false,
         QStringLiteral("Fri, Mar 13 \u00B7 11:00") + nnbsp + QStringLiteral("PM\u201312:00") + nnbsp +
             QStringLiteral("AM")},
        {"a minute past midnight is the next day", draft(local(2026, 3, 13, 23), local(2026, 3, 14, 0, 1)), false,
         QStringLiteral("Fri, Mar 13 11:00") + nnbsp + QStringLiteral("PM \u2013 Sat, Mar 14 12:01") + nnbsp +
             QStringLiteral("AM")},
    };
    for (const DateCase& c : cases) {
        // The calendar is passed in, so the expected texts depend on berlin() and not on the
        // settings of the machine.
        EXPECT_EQ(dateText(c.draft, c.isReminder, berlin()), c.text) << c.name;
    }
}

TEST(DraftPreviewTexts, TheLocaleDecidesTheOrderAndTheClock) {
    // Same zone as the other cases, so only the language changes: the day stands before the month
    // and the clock runs to 24 without AM or PM.
    const format::CalendarContext german(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const QDateTime start = local(2026, 3, 13, 13);
    // 5400 s are 90 minutes, so 13:00 ends at 14:30; the same draft as a reminder drops that end.
    EXPECT_EQ(dateText(draft(start, start.addSecs(5400)), false, german),
              QStringLiteral("Fr., 13. M\u00E4rz \u00B7 13:00\u201314:30"));
    EXPECT_EQ(dateText(draft(start, start.addSecs(5400)), true, german),
              QStringLiteral("Fr., 13. M\u00E4rz \u00B7 13:00"));
}

TEST(DraftPreviewTexts, SameDayFollowsTheCalendarsZone) {
    // 23:30–00:30 in Berlin is 22:30–23:30 UTC: two days there, one here.
    const format::CalendarContext utc(QStringLiteral("UTC"), QStringLiteral("en_US"));
    // Both checks use this one draft, so the zone of the calendar alone moves the midnight
    // boundary.
    const EventDraft late = draft(local(2026, 3, 13, 23, 30), local(2026, 3, 14, 0, 30));
    EXPECT_TRUE(dateText(late, false, berlin()).contains(QStringLiteral(" \u2013 Sat")));
    // The dash with blanks marks the two-day form. In UTC the end is 23:30 on the same date, so
    // the times are joined by a dash without blanks.
    EXPECT_FALSE(dateText(late, false, utc).contains(QStringLiteral(" \u2013 ")));
}

TEST(DraftPreviewTexts, AlertLine) {
    // The lead time stays in minutes whatever its size: a full day reads 1440 min, and 1 takes the
    // same unit as 10.
    EXPECT_EQ(alertText(10), QStringLiteral("Alert 10 min before"));
    EXPECT_EQ(alertText(1), QStringLiteral("Alert 1 min before"));
    EXPECT_EQ(alertText(1440), QStringLiteral("Alert 1440 min before"));
}

TEST(DraftPreviewTexts, TheCardReadsAsItsRowsInOrder) {
    // An empty location or alert is left out together with its comma, so no gap is read aloud.
    // When both are present, the location comes before the alert.
    const struct {
        const char* location;
        const char* alert;
        const char* name;
    } cases[] = {
        {"", "", "Lunch, Fri, Mar 13"},
        {"Café Blau", "", "Lunch, Fri, Mar 13, Café Blau"},
        {"", "Alert 5 min before", "Lunch, Fri, Mar 13, Alert 5 min before"},
        {"Café Blau", "Alert 5 min before", "Lunch, Fri, Mar 13, Café Blau, Alert 5 min before"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessibleName(QStringLiteral("Lunch"), QStringLiteral("Fri, Mar 13"), QString::fromUtf8(c.location),
                                 QString::fromUtf8(c.alert)),
                  QString::fromUtf8(c.name));
    }
    // The kind of entry is given in the description, as the name holds just the title and the rows
    // of the card.
    EXPECT_EQ(accessibleDescription(false), QStringLiteral("Event"));
    EXPECT_EQ(accessibleDescription(true), QStringLiteral("Reminder"));
}

}  // namespace
}  // namespace quillet::test
