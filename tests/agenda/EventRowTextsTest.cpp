/*
 * Checks the texts and states an agenda row shows for an event: the day count of long events, the
 * subtitle and status, the time column and the Join button. The functions get the event together
 * with now, a day or a calendar as arguments, so the tests place events at exact offsets from a
 * fixed moment. An event runs from its start up to but not including its end, and the subtitle,
 * the dimming and the Join button agree on that limit. Dates at clock changes show that day labels
 * count calendar days while countdowns count elapsed minutes.
 */
#include "agenda/EventRowTexts.h"
#include "agenda/AgendaRowFixtures.h"
#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::dayStart;
using test::rowCalendar;
using test::timedEvent;
using test::wall;

TEST(AllDayRowSpanLabel, CountsCalendarDays) {
    struct Case {
        AgendaEvent event;
        QDateTime day;
        const char* label;
    };
    const AgendaEvent threeDays = test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 4}, 3);
    // 28 to 30 March holds the 23-hour day; 24 to 26 October the 25-hour one.
    const AgendaEvent springTrip = test::allDayEvent(QStringLiteral("Spring"), {2026, 3, 28}, 3);
    const AgendaEvent autumnTrip = test::allDayEvent(QStringLiteral("Autumn"), {2026, 10, 24}, 3);
    AgendaEvent empty = test::allDayEvent(QStringLiteral("Empty"), {2026, 3, 5}, 1);
    // An event of no length still takes up the day it starts on, so the label must not come out as
    // a count of zero days.
    empty.end = empty.start;
    // Four hours long, but it touches two calendar days, so the 6th is day 2/2.
    AgendaEvent timedAcrossMidnight = timedEvent(QStringLiteral("Party"), wall(2026, 3, 5, 22), wall(2026, 3, 6, 2));
    // The end is exclusive: finishing at 00:00 on the 6th does not add that day, and the event
    // counts as one day.
    AgendaEvent endsAtMidnight = timedEvent(QStringLiteral("Evening"), wall(2026, 3, 5, 20), dayStart(2026, 3, 6));
    // Hours would mislead here. The spring trip lasts 71 hours, which truncates to 2 days, and the
    // autumn trip 73, which rounds up to 4; both labels must say 3.
    const Case cases[] = {
        {test::allDayEvent(QStringLiteral("Day"), {2026, 3, 5}, 1), dayStart(2026, 3, 5), "all-day"},
        {test::allDayEvent(QStringLiteral("Short"), {2026, 3, 29}, 1), dayStart(2026, 3, 29), "all-day"},
        {test::allDayEvent(QStringLiteral("Long"), {2026, 10, 25}, 1), dayStart(2026, 10, 25), "all-day"},
        {empty, dayStart(2026, 3, 5), "all-day"},
        {threeDays, dayStart(2026, 3, 4), "day 1/3"},
        {threeDays, dayStart(2026, 3, 5), "day 2/3"},
        {threeDays, dayStart(2026, 3, 6), "day 3/3"},
        {springTrip, dayStart(2026, 3, 28), "day 1/3"},
        {springTrip, dayStart(2026, 3, 29), "day 2/3"},
        {springTrip, dayStart(2026, 3, 30), "day 3/3"},
        {autumnTrip, dayStart(2026, 10, 26), "day 3/3"},
        {endsAtMidnight, dayStart(2026, 3, 5), "all-day"},
        {timedAcrossMidnight, dayStart(2026, 3, 6), "day 2/2"},
        {test::allDayEvent(QStringLiteral("Fortnight"), {2026, 3, 1}, 14), dayStart(2026, 3, 12), "day 12/14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllDayRow::spanLabel(c.event, c.day, rowCalendar()), QString::fromUtf8(c.label))
            << c.event.title().toStdString();
    }
    EXPECT_EQ(AllDayRow::accessibilityLabel(threeDays, dayStart(2026, 3, 5), rowCalendar()),
              QStringLiteral("day 2/3, Trip"));
}

TEST(AllDayRowSpanLabel, ADayWhoseMidnightIsSkippedCountsOnce) {
    const format::CalendarContext havana(QStringLiteral("America/Havana"), QStringLiteral("en_US"));
    AgendaEvent trip;
    trip.mutableDetails().title = QStringLiteral("Havana");
    trip.mutableDetails().isAllDay = true;
    // From the start of the 7th to the start of the 9th is 47 hours, yet two days, with the 8th as
    // the second.
    trip.start = *havana.startOfDay(format::CivilDate{2026, 3, 7});
    trip.end = *havana.startOfDay(format::CivilDate{2026, 3, 9});
    const QDateTime skipped = *havana.startOfDay(format::CivilDate{2026, 3, 8});  // starts at 01:00
    // Confirms the premise first: if the time zone data did not skip this midnight, the labels
    // below would prove nothing.
    EXPECT_EQ(skipped.toTimeZone(QTimeZone("America/Havana")).time(), QTime(1, 0));
    EXPECT_EQ(AllDayRow::spanLabel(trip, skipped, havana), QStringLiteral("day 2/2"));
    AgendaEvent shortDay = trip;
    // Now the event starts at 01:00 and lasts 23 hours, which is the whole of that day, so it is a
    // single day without a count.
    shortDay.start = skipped;
    EXPECT_EQ(AllDayRow::spanLabel(shortDay, skipped, havana), QStringLiteral("all-day"));
}

struct SubtitleCase {
    const char* name;
    AgendaEvent event;
    // No value means the row has no subtitle, which is not the same as an empty text.
    std::optional<QString> subtitle;
};

// A running event tells the minutes left; one starting within 60 minutes counts down, with its
// location added; after that come the location alone, then the name of the meeting service, then
// nothing. All-day events skip the two time rules.
TEST(EventRowSubtitle, FirstRuleThatAppliesWins) {
    const QDateTime now = wall(2026, 3, 5, 10);
    // Takes the start as seconds from now and the length in minutes, 30 unless given.
    const auto at = [&](const char* title, qint64 seconds, qint64 minutes = 30) {
        return timedEvent(QString::fromUtf8(title), now.addSecs(seconds), minutes);
    };
    // Minutes are rounded up, so 10 seconds left read as 1 min and never as 0. The next event has
    // 719 seconds left, which is 11 minutes 59 seconds and reads as 12 min.
    AgendaEvent running = timedEvent(QStringLiteral("Running"), now.addSecs(-600), now.addSecs(10));
    AgendaEvent runningLong = timedEvent(QStringLiteral("Long"), now.addSecs(-600), now.addSecs(12 * 60 - 1));
    // The countdown includes the full hour: at 3600 seconds it says 60 min, and at 3660 it gives
    // way to the location or the link.
    AgendaEvent inSixty = at("Sixty", 3600);
    AgendaEvent inSixtyOne = at("SixtyOne", 3660);
    inSixtyOne.mutableDetails().location = QStringLiteral("Room 4");
    AgendaEvent inSixtyOneLink = at("SixtyOneLink", 3660);
    inSixtyOneLink.mutableDetails().meetingLink = test::zoomLink();
    AgendaEvent withLocation = at("Twenty", 20 * 60);
    // The spaces and the dot inside the location are kept as typed, which is why the expected text
    // has two spaces after the separator.
    withLocation.mutableDetails().location = QStringLiteral(" Room 4 · East ");
    AgendaEvent locationIsLink = at("Link", 2 * 3600);
    locationIsLink.mutableDetails().meetingLink = test::zoomLink();
    // When the location is just the link's address, the service name is shown in its place. A real
    // location wins over the link, as the next event shows.
    locationIsLink.mutableDetails().location = test::zoomLink().url.toString(QUrl::FullyEncoded);
    AgendaEvent locationAndLink = locationIsLink;
    locationAndLink.mutableDetails().location = QStringLiteral("Room 4");
    // This event covers now, so without the all-day exception it would show the minutes left until
    // midnight.
    AgendaEvent allDayRunning = test::allDayEvent(QStringLiteral("Trip"), {2026, 3, 5}, 1);
    allDayRunning.mutableDetails().location = QStringLiteral("Lisbon");
    AgendaEvent ended = timedEvent(QStringLiteral("Ended"), now.addSecs(-3600), now);

    const SubtitleCase cases[] = {
        {"10 s left", running, QStringLiteral("Now \u00B7 1 min left")},
        {"11:59 left", runningLong, QStringLiteral("Now \u00B7 12 min left")},
        {"30 s ahead", at("Soon", 30), QStringLiteral("In 1 min")},
        {"exactly an hour", inSixty, QStringLiteral("In 60 min")},
        {"61 min with location", inSixtyOne, QStringLiteral("Room 4")},
        {"61 min with link", inSixtyOneLink, QStringLiteral("Zoom")},
        {"61 min plain", at("Plain", 3660), std::nullopt},
        {"20 min with location", withLocation, QStringLiteral("In 20 min \u00B7  Room 4 \u00B7 East ")},
        {"location is the link", locationIsLink, QStringLiteral("Zoom")},
        {"location and link", locationAndLink, QStringLiteral("Room 4")},
        {"all-day never counts down", allDayRunning, QStringLiteral("Lisbon")},
        {"ended at now", ended, std::nullopt},
    };
    for (const SubtitleCase& c : cases) {
        EXPECT_EQ(EventRow::subtitle(c.event, now), c.subtitle) << c.name;
    }
    // The event's colour marks a running event. A countdown does not get it, and neither does an
    // all-day event that covers now.
    EXPECT_TRUE(EventRow::subtitleUsesEventColor(running, now));
    EXPECT_FALSE(EventRow::subtitleUsesEventColor(withLocation, now));
    EXPECT_FALSE(EventRow::subtitleUsesEventColor(allDayRunning, now));
}

TEST(EventRowSubtitle, RunningAcrossMidnightCountsElapsedMinutes) {
    // 23:30 CET to 00:30 on the short night and across the repeated hour.
    const AgendaEvent late = timedEvent(QStringLiteral("Late"), wall(2026, 3, 28, 23, 30), wall(2026, 3, 29, 0, 30));
    EXPECT_EQ(EventRow::subtitle(late, wall(2026, 3, 29, 0, 0)), QStringLiteral("Now \u00B7 30 min left"));
    const QDateTime firstTwo = QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone("Europe/Berlin"));
    const AgendaEvent fallBack = timedEvent(QStringLiteral("Fall"), firstTwo, 120);  // ends 02:30 CET
    // 60 minutes after the start the clock reads 02:30 for the first time, and the event ends when
    // it reads 02:30 again. Subtracting wall times would give 0 minutes left; by instants there
    // are 60.
    EXPECT_EQ(EventRow::subtitle(fallBack, firstTwo.addSecs(60 * 60)), QStringLiteral("Now \u00B7 60 min left"));
}

// The parts come in a fixed order, cancelled, declined, then the time state, and are joined by
// commas. An event two hours away without flags has no parts and gives an empty text.
TEST(EventRowStatus, JoinsWhatApplies) {
    const QDateTime now = wall(2026, 3, 5, 10);
    AgendaEvent cancelledEnded = timedEvent(QStringLiteral("Gone"), now.addSecs(-7200), now.addSecs(-3600));
    cancelledEnded.mutableDetails().isCancelled = true;
    AgendaEvent declinedRunning = timedEvent(QStringLiteral("Sync"), now.addSecs(-60), now.addSecs(5 * 60));
    declinedRunning.mutableDetails().isDeclinedByMe = true;
    AgendaEvent both = declinedRunning;
    both.mutableDetails().isCancelled = true;
    const AgendaEvent far = timedEvent(QStringLiteral("Far"), now.addSecs(2 * 3600), 30);

    EXPECT_EQ(EventRow::statusText(cancelledEnded, now), QStringLiteral("Cancelled, Ended"));
    EXPECT_EQ(EventRow::statusText(declinedRunning, now), QStringLiteral("Declined, Now \u00B7 5 min left"));
    EXPECT_EQ(EventRow::statusText(both, now), QStringLiteral("Cancelled, Declined, Now \u00B7 5 min left"));
    EXPECT_EQ(EventRow::statusText(far, now), QString());
    // Either flag is enough to strike the title through, whatever the time; the distant event has
    // neither.
    EXPECT_TRUE(EventRow::isStruckThrough(cancelledEnded));
    EXPECT_TRUE(EventRow::isStruckThrough(declinedRunning));
    EXPECT_FALSE(EventRow::isStruckThrough(far));
}

// At a shared instant the event that ends is over and the one that starts is running, so
// back-to-back events are never both shown as running.
TEST(EventRowState, EndedRunningAndDimming) {
    const QDateTime now = wall(2026, 3, 5, 10);
    const AgendaEvent endsNow = timedEvent(QStringLiteral("A"), now.addSecs(-1800), now);
    const AgendaEvent startsNow = timedEvent(QStringLiteral("B"), now, 30);
    const AgendaEvent later = timedEvent(QStringLiteral("C"), now.addSecs(1), 30);
    EXPECT_TRUE(EventRow::isEnded(endsNow, now));
    EXPECT_FALSE(EventRow::isRunning(endsNow, now));
    EXPECT_TRUE(EventRow::isRunning(startsNow, now));
    EXPECT_FALSE(EventRow::isRunning(later, now));
    EXPECT_EQ(EventRow::contentOpacity(endsNow, now), 0.5);
    EXPECT_EQ(EventRow::contentOpacity(startsNow, now), 1.0);

    // Only having ended dims a row. This event is cancelled but still ahead, so it keeps full
    // opacity.
    AgendaEvent cancelled = later;
    cancelled.mutableDetails().isCancelled = true;
    EXPECT_EQ(EventRow::contentOpacity(cancelled, now), 1.0) << "struck through, not dimmed";
}

TEST(EventRowTimes, TimeColumnAndLabel) {
    const AgendaEvent standup = timedEvent(QStringLiteral("Standup"), wall(2026, 3, 5, 9), wall(2026, 3, 5, 10, 30));
    // The space before AM is U+202F, a narrow no-break space. An ordinary space in the expected
    // text would make the comparison fail.
    EXPECT_EQ(EventRow::startTimeText(standup, rowCalendar()), QStringLiteral("9:00\u202FAM"));
    EXPECT_EQ(EventRow::endTimeText(standup, rowCalendar()), QStringLiteral("10:30\u202FAM"));
    // AM is written once when both times share it. The next event runs from PM into AM, so there
    // each time carries its own. The dash stands between thin spaces, U+2009.
    EXPECT_EQ(EventRow::labelText(standup, rowCalendar()), QStringLiteral("9:00\u2009\u2013\u200910:30\u202FAM, Standup"));

    const AgendaEvent late = timedEvent(QStringLiteral("Late"), wall(2026, 3, 5, 23), wall(2026, 3, 6, 1));
    EXPECT_EQ(EventRow::labelText(late, rowCalendar()),
              QStringLiteral("11:00\u202FPM\u2009\u2013\u20091:00\u202FAM, Late"));

    // With an end before the start no sensible range exists, so the label falls back to the start
    // time alone.
    const AgendaEvent backwards = timedEvent(QStringLiteral("Odd"), wall(2026, 3, 5, 11), wall(2026, 3, 5, 10));
    EXPECT_EQ(EventRow::labelText(backwards, rowCalendar()), QStringLiteral("11:00\u202FAM, Odd"));

    const format::CalendarContext german(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    // The same instant in the German locale uses the 24-hour clock with a leading zero and no day
    // period.
    EXPECT_EQ(EventRow::startTimeText(standup, german), QStringLiteral("09:00"));
}

TEST(JoinButton, ProminentFromTenMinutesBeforeUntilTheEnd) {
    const QDateTime now = wall(2026, 3, 5, 10);
    struct Case {
        qint64 startOffset;  // seconds from now
        qint64 minutes;
        bool shows;
        bool prominent;
    };
    // The button is prominent from 600 seconds before the start, and at 601 it is shown but plain.
    // A 30-minute call that began 29 minutes ago still has one minute to go; one that began 30
    // minutes ago ends now and loses the button.
    const Case cases[] = {
        {11 * 60, 30, true, false},
        {10 * 60 + 1, 30, true, false},
        {10 * 60, 30, true, true},
        {1, 30, true, true},
        {0, 30, true, true},
        {-29 * 60, 30, true, true},
        {-30 * 60, 30, false, false},  // ends now
        {-3600, 30, false, false},
    };
    for (const Case& c : cases) {
        AgendaEvent event = timedEvent(QStringLiteral("Call"), now.addSecs(c.startOffset), c.minutes);
        event.mutableDetails().meetingLink = test::zoomLink();
        EXPECT_EQ(EventRow::showsJoinButton(event, now), c.shows) << c.startOffset;
        EXPECT_EQ(JoinButton::isProminent(event, now), c.prominent) << c.startOffset;
        // The join action takes no time and depends on the link alone, so it holds even for the
        // ended cases, where the button is hidden.
        EXPECT_TRUE(EventRow::hasJoinAction(event));
    }
    const AgendaEvent noLink = timedEvent(QStringLiteral("Talk"), now.addSecs(60), 30);
    EXPECT_FALSE(EventRow::showsJoinButton(noLink, now));
    EXPECT_FALSE(EventRow::hasJoinAction(noLink));

    EXPECT_EQ(JoinButton::title(), QStringLiteral("Join"));
    EXPECT_EQ(EventRow::joinActionName(), QStringLiteral("Join"));
    EXPECT_EQ(JoinButton::helpText(test::zoomLink()), QStringLiteral("Join Zoom"));
    EXPECT_EQ(JoinButton::helpText(MeetingLink{MeetingLink::Service::meet, QUrl(QStringLiteral("https://meet.google.com/x"))}),
              QStringLiteral("Join Google Meet"));
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(JoinButton::kSymbol, "video.fill");
}

}  // namespace
}  // namespace quillet
