// The agenda read out of the day maps: the days, the current events, the
// next event and the joinable meetings.

#include "calendar/AgendaDays.h"

#include "calendar/EventReader.h"
#include "calendar/StoreFolder.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::berlin;

// Built on the first call and then shared by the tests. Its zone matches the one the berlin()
// dates are meant for, so a day key such as berlin(2026, 3, 10) is the midnight at which this
// calendar starts the day. With another zone the lookups by day would miss.
const format::CalendarContext& calendar() {
    static const format::CalendarContext c(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return c;
}

// Rows are filled by position, so the order of the fields is part of every table below. The four
// flags are all bool: a new one put between them would shift the values of existing rows and still
// compile. Add fields at the end, with a default.
struct EventRow {
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    bool cancelled = false;
    bool declined = false;
    bool link = false;
};

AgendaEvent makeEvent(const EventRow& s) {
    AgendaEvent e;
    // The id joins title and start, so two rows differ in id as long as one of the two differs.
    // The event identifier is the title alone, which rows with the same title would share.
    e.setId(s.title + u'|' + s.start.toString(Qt::ISODate));
    e.mutableDetails().eventIdentifier = s.title;
    e.mutableDetails().title = s.title;
    e.start = s.start;
    e.end = s.end;
    e.mutableDetails().isAllDay = s.allDay;
    e.mutableDetails().isCancelled = s.cancelled;
    e.mutableDetails().isDeclinedByMe = s.declined;
    // Without the flag the event has no meeting link at all, which is what the joinable meetings
    // are told apart by. The address itself is the same for each linked row.
    if (s.link) {
        e.mutableDetails().meetingLink = MeetingLink{MeetingLink::Service::zoom, QUrl(QStringLiteral("https://zoom.us/j/1"))};
    }
    return e;
}

// Files the events by day as the reader does.
EventsByDay mapOf(const QList<EventRow>& specs) {
    QList<AgendaEvent> events;
    for (const EventRow& s : specs) events.append(makeEvent(s));
    // The interval spans the year 2026, and the rows in these tests lie inside it. A row from
    // another year would need a wider interval here.
    return EventReader::groupByDay(events, {berlin(2026, 1, 1), berlin(2026, 12, 31)}, calendar());
}

QStringList titles(const QList<AgendaEvent>& events) {
    QStringList out;
    for (const AgendaEvent& e : events) out << e.title();
    return out;
}

// The title also serves as the id, so reminders that must be told apart need different titles.
AgendaReminder reminder(const QString& title, const QDateTime& due) {
    AgendaReminder r;
    r.id = title;
    r.title = title;
    r.due = due;
    return r;
}

// ---- days ------------------------------------------------------------------------------

TEST(AgendaDaysBuild, MergesBothMapsAndTheExtraDaysOnceEach) {
    // Standup and Holiday share 10 March, while Later falls on 20 April, past the end of the
    // interval asked for below, and must not add a day.
    const EventsByDay events = mapOf({{QStringLiteral("Holiday"), berlin(2026, 3, 10), berlin(2026, 3, 10, 23, 59, 59), true},
                                      {QStringLiteral("Standup"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)},
                                      {QStringLiteral("Later"), berlin(2026, 4, 20, 9), berlin(2026, 4, 20, 10)}});
    const RemindersByDay reminders{{berlin(2026, 3, 12), {reminder(QStringLiteral("Call"), berlin(2026, 3, 12, 8))}}};
    const QList<AgendaDay> days =
        agendaDays(events, reminders, {berlin(2026, 3, 1), berlin(2026, 3, 31)},
                   {berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16), berlin(2026, 5, 1, 12)}, calendar());
    // 10 March comes from the events, and the two extra dates at 15:00 and 16:00 fall on that same
    // day and add nothing. 12 March comes from the reminders alone and 1 May from the extra dates
    // alone, which makes three, in order of date.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].date, berlin(2026, 3, 10));
    EXPECT_EQ(titles(days[0].allDayList()), QStringList{QStringLiteral("Holiday")});
    EXPECT_EQ(titles(days[0].timedList()), QStringList{QStringLiteral("Standup")});
    EXPECT_TRUE(days[0].reminders.isEmpty());
    EXPECT_EQ(days[1].date, berlin(2026, 3, 12));
    EXPECT_EQ(days[1].reminders.size(), 1);
    // An extra day outside the interval, with nothing on it.
    EXPECT_EQ(days[2].date, berlin(2026, 5, 1));
    EXPECT_TRUE((days[2].allDayCount == 0) && (days[2].timedCount() == 0) && days[2].reminders.isEmpty());
    // Building the days leaves the overdue fields at their defaults, even for the day that has a
    // reminder.
    for (const AgendaDay& day : days) {
        EXPECT_EQ(day.overdueCount, 0);
        EXPECT_FALSE(day.isOverdueCollapsed);
    }
}

// A day holds the map's own list, all-day events first, and splits it only
// by where the timed ones begin: a day of both kinds keeps no copy.
TEST(AgendaDaysBuild, ADayHoldsTheMapsListOfBothKinds) {
    // The rows mix the two kinds on purpose, and Trip runs on into 11 March, so it is filed under
    // two days and gives the second one an all-day event only.
    const EventsByDay events = mapOf({{QStringLiteral("Standup"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)},
                                      {QStringLiteral("Holiday"), berlin(2026, 3, 10), berlin(2026, 3, 10, 23, 59, 59), true},
                                      {QStringLiteral("Review"), berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16)},
                                      {QStringLiteral("Trip"), berlin(2026, 3, 10), berlin(2026, 3, 11, 23, 59, 59), true}});
    const format::DateInterval march{berlin(2026, 3, 1), berlin(2026, 3, 31)};
    const QList<AgendaDay> days = agendaDays(events, {}, march, {}, calendar());
    ASSERT_EQ(days.size(), 2);
    // Equal addresses prove that the day shares the storage of the map's list. Comparing the lists
    // by value would also pass for a copy. constData() is used because it does not detach a shared
    // QList, as data() could.
    EXPECT_EQ(days[0].events.constData(), events.value(berlin(2026, 3, 10)).constData());
    EXPECT_EQ(titles(days[0].allDayList()), (QStringList{QStringLiteral("Holiday"), QStringLiteral("Trip")}));
    EXPECT_EQ(titles(days[0].timedList()), (QStringList{QStringLiteral("Standup"), QStringLiteral("Review")}));
    EXPECT_EQ(days[0].allDay().size(), 2u);
    // timed() counts from the first timed event: the day's list is Holiday, Trip, Standup, Review,
    // so index 1 here is index 3 of the whole list.
    EXPECT_EQ(days[0].timed()[1].title(), u"Review");
    EXPECT_EQ(titles(days[1].allDayList()), QStringList{QStringLiteral("Trip")});
    EXPECT_EQ(days[1].timedCount(), 0);

    // A map made otherwise, its kinds mixed, is put in that order, each kind
    // keeping its own.
    EventsByDay mixed;
    // Filed by hand as Nine, Fair, Ten, Fest. Splitting by a single count works only if the
    // all-day events come first, so the build has to turn this into Fair, Fest, Nine, Ten. The
    // sort must be stable, as each kind keeps its own order.
    mixed[berlin(2026, 3, 12)] = {makeEvent({QStringLiteral("Nine"), berlin(2026, 3, 12, 9), berlin(2026, 3, 12, 10)}),
                                  makeEvent({QStringLiteral("Fair"), berlin(2026, 3, 12), berlin(2026, 3, 12, 23), true}),
                                  makeEvent({QStringLiteral("Ten"), berlin(2026, 3, 12, 10), berlin(2026, 3, 12, 11)}),
                                  makeEvent({QStringLiteral("Fest"), berlin(2026, 3, 12), berlin(2026, 3, 12, 23), true})};
    const QList<AgendaDay> sorted = agendaDays(mixed, {}, march, {}, calendar());
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_EQ(titles(sorted[0].allDayList()), (QStringList{QStringLiteral("Fair"), QStringLiteral("Fest")}));
    EXPECT_EQ(titles(sorted[0].timedList()), (QStringList{QStringLiteral("Nine"), QStringLiteral("Ten")}));

    // The timed events are set first, so setAllDay() has to put its events in front of those
    // already there and raise allDayCount to 1. The order of the two calls must not show in the
    // result.
    AgendaDay byHand;
    byHand.setTimed({makeEvent({QStringLiteral("Nine"), berlin(2026, 3, 12, 9), berlin(2026, 3, 12, 10)})});
    byHand.setAllDay({makeEvent({QStringLiteral("Fair"), berlin(2026, 3, 12), berlin(2026, 3, 12, 23), true})});
    EXPECT_EQ(titles(byHand.events), (QStringList{QStringLiteral("Fair"), QStringLiteral("Nine")}));
    EXPECT_EQ(byHand.allDayCount, 1);
}

// Built again from a map that holds the same list for a day as before, the
// day keeps the lists built before; a list that is new (even if equal) is
// split again.
TEST(AgendaDaysBuild, AgainFromTheSameListsKeepsTheBuiltLists) {
    // Trip ends at the very midnight that begins 11 March. The comparison below holds only if it
    // is not filed under that day, since the list put there later has nothing but Review.
    const EventsByDay first = mapOf({{"Trip", berlin(2026, 3, 10), berlin(2026, 3, 11), true},
                                     {"Sync", berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)},
                                     {"Review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)}});
    const format::DateInterval range{berlin(2026, 3, 1), berlin(2026, 3, 31)};
    const QList<AgendaDay> built = agendaDays(first, {}, range, {}, calendar());
    EventsByDay second = first;
    // A fresh call of mapOf() gives a list with equal values in storage of its own. The entry for
    // 10 March is left alone and still shares its storage with the first map.
    second[berlin(2026, 3, 11)] = mapOf({{"Review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16)}})
                                      .value(berlin(2026, 3, 11));
    // The last two arguments are the earlier map and the days built from it. They belong together:
    // a list is recognised in the map, and what was built for it is taken from the days.
    const QList<AgendaDay> again = agendaDays(second, {}, range, {}, calendar(), first, built);
    EXPECT_EQ(again, built);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[0].events.constData(), built[0].events.constData());
    EXPECT_NE(again[1].events.constData(), built[1].events.constData()) << "an equal list of its own";
}

TEST(AgendaDaysBuild, TheIntervalIncludesBothEnds) {
    // The keys lie one second outside and exactly on each end, and only the two on the ends
    // remain. The key decides and not the due time: "after" is due on 31 March at 9:00, within the
    // interval, but is filed one second past its end.
    const RemindersByDay reminders{
        {berlin(2026, 3, 1).addSecs(-1), {reminder(QStringLiteral("before"), berlin(2026, 2, 28, 9))}},
        {berlin(2026, 3, 1), {reminder(QStringLiteral("start"), berlin(2026, 3, 1, 9))}},
        {berlin(2026, 3, 31), {reminder(QStringLiteral("end"), berlin(2026, 3, 31, 9))}},
        {berlin(2026, 3, 31).addSecs(1), {reminder(QStringLiteral("after"), berlin(2026, 3, 31, 9))}}};
    const QList<AgendaDay> days = agendaDays({}, reminders, {berlin(2026, 3, 1), berlin(2026, 3, 31)}, {}, calendar());
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].reminders.first().title, u"start");
    EXPECT_EQ(days[1].reminders.first().title, u"end");
}

TEST(AgendaDaysBuild, EventsOfADayComeFromTheDayThatHoldsTheDate) {
    const EventsByDay events = mapOf({{QStringLiteral("Standup"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)}});
    // A time late in the day still finds the list filed under that day's midnight. A day without
    // events and an invalid date both give an empty list.
    EXPECT_EQ(titles(eventsOn(events, berlin(2026, 3, 10, 23, 59), calendar())), QStringList{QStringLiteral("Standup")});
    EXPECT_TRUE(eventsOn(events, berlin(2026, 3, 11), calendar()).isEmpty());
    EXPECT_TRUE(eventsOn(events, QDateTime(), calendar()).isEmpty());
}

// ---- current events ------------------------------------------------------------------------

struct CurrentCase {
    // Also used as the name of the generated test, so GoogleTest needs it to be unique and made of
    // letters, digits and underscores only.
    const char* name;
    EventRow event;
    bool current;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CurrentCase. Without it a failure would show the raw bytes of the case.
void PrintTo(const CurrentCase& c, std::ostream* os) { *os << c.name; }

class AgendaCurrentEvents : public testing::TestWithParam<CurrentCase> {};

// The "now" of these tests. An event that starts within ten minutes may start at 9:10:00 at the
// latest.
const QDateTime kNine = berlin(2026, 3, 10, 9);

TEST_P(AgendaCurrentEvents, CountsAsCurrentWhenItRunsOrStartsWithinTenMinutes) {
    const CurrentCase& c = GetParam();
    const EventsByDay events = mapOf({c.event});
    EXPECT_EQ(currentEvents(events, kNine, calendar()).size(), c.current ? 1 : 0);
    // What is current must also give a next event, but the reverse does not hold: the event
    // starting in 601 seconds is not current yet and is still next. An event that is all-day,
    // cancelled, declined or already over gives neither.
    EXPECT_EQ(nextEvent(events, kNine, calendar()).has_value(), c.current || (!c.event.allDay && !c.event.cancelled &&
                                                                               !c.event.declined && c.event.end > kNine));
}

// The first rows pin the limits: a start 600 seconds ahead counts and one 601 seconds ahead does
// not, while an end equal to now counts as over. The last three would be running at nine by their
// times, so only their flag keeps them out.
INSTANTIATE_TEST_SUITE_P(
    Table, AgendaCurrentEvents,
    testing::Values(
        CurrentCase{"StartsIn600Seconds", {QStringLiteral("A"), berlin(2026, 3, 10, 9, 10), berlin(2026, 3, 10, 9, 40)}, true},
        CurrentCase{"StartsIn601Seconds",
                    {QStringLiteral("A"), berlin(2026, 3, 10, 9, 10, 1), berlin(2026, 3, 10, 9, 40)}, false},
        CurrentCase{"EndedAtNow", {QStringLiteral("A"), berlin(2026, 3, 10, 8), kNine}, false},
        CurrentCase{"EndsAMinuteAfterNow", {QStringLiteral("A"), berlin(2026, 3, 10, 8), berlin(2026, 3, 10, 9, 1)}, true},
        CurrentCase{"StartedLongAgo", {QStringLiteral("A"), berlin(2026, 3, 9, 20), berlin(2026, 3, 10, 12)}, true},
        CurrentCase{"AllDay", {QStringLiteral("A"), berlin(2026, 3, 10), berlin(2026, 3, 10, 23, 59, 59), true}, false},
        CurrentCase{"Cancelled",
                    {QStringLiteral("A"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), false, true}, false},
        CurrentCase{"Declined",
                    {QStringLiteral("A"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), false, false, true}, false}),
    [](const testing::TestParamInfo<CurrentCase>& info) { return std::string(info.param.name); });

TEST(AgendaCurrentEventsOrder, ClosestStartFirstAndTiesKeepTheCacheOrder) {
    // Distance counts in both directions: Quick sync starts 300 seconds ahead and Long meeting
    // began 1800 seconds ago, so the later start comes first. nextEvent() agrees with the head of
    // this list.
    const EventsByDay events = mapOf({{QStringLiteral("Long meeting"), berlin(2026, 3, 10, 8, 30), berlin(2026, 3, 10, 10)},
                                      {QStringLiteral("Quick sync"), berlin(2026, 3, 10, 9, 5), berlin(2026, 3, 10, 9, 20)}});
    EXPECT_EQ(titles(currentEvents(events, kNine, calendar())),
              (QStringList{QStringLiteral("Quick sync"), QStringLiteral("Long meeting")}));
    EXPECT_EQ(nextEvent(events, kNine, calendar())->title(), u"Quick sync");

    // All three starts are 300 seconds from nine, so distance cannot order them. Before has the
    // earlier start, and Standup 2 comes ahead of Standup 10 although the rows give them the other
    // way round and a plain comparison of characters would put "10" first.
    const EventsByDay ties = mapOf({{QStringLiteral("Standup 10"), berlin(2026, 3, 10, 9, 5), berlin(2026, 3, 10, 9, 20)},
                                    {QStringLiteral("Before"), berlin(2026, 3, 10, 8, 55), berlin(2026, 3, 10, 9, 20)},
                                    {QStringLiteral("Standup 2"), berlin(2026, 3, 10, 9, 5), berlin(2026, 3, 10, 9, 20)}});
    EXPECT_EQ(titles(currentEvents(ties, kNine, calendar())),
              (QStringList{QStringLiteral("Before"), QStringLiteral("Standup 2"), QStringLiteral("Standup 10")}));
}

TEST(AgendaCurrentEventsOrder, AnEventOverMidnightIsListedOnce) {
    // The event is filed under both 10 and 11 March. The search reads tomorrow's list too, as the
    // next test needs, so it has to drop the second copy.
    const EventsByDay events = mapOf({{QStringLiteral("Night shift"), berlin(2026, 3, 10, 23), berlin(2026, 3, 11, 1)}});
    EXPECT_EQ(titles(currentEvents(events, berlin(2026, 3, 10, 23, 30), calendar())),
              QStringList{QStringLiteral("Night shift")});
}

TEST(AgendaCurrentEventsOrder, TomorrowsEarlyEventCountsJustBeforeMidnight) {
    // The event starts 420 seconds after 23:58 but is filed under the next day only, so reading
    // today's list alone would miss it.
    const EventsByDay events = mapOf({{QStringLiteral("Early"), berlin(2026, 3, 11, 0, 5), berlin(2026, 3, 11, 1)}});
    EXPECT_EQ(titles(currentEvents(events, berlin(2026, 3, 10, 23, 58), calendar())), QStringList{QStringLiteral("Early")});
}

TEST(AgendaJoinableMeetings, AreTheCurrentEventsWithALink) {
    // Each of the other two fails one condition: Desk time is running but has no link, and Later
    // call has a link but starts two hours after nine.
    const EventsByDay events = mapOf({{QStringLiteral("Call"), berlin(2026, 3, 10, 9, 5), berlin(2026, 3, 10, 9, 30),
                                       false, false, false, true},
                                      {QStringLiteral("Desk time"), berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)},
                                      {QStringLiteral("Later call"), berlin(2026, 3, 10, 11), berlin(2026, 3, 10, 12), false,
                                       false, false, true}});
    EXPECT_EQ(titles(joinableMeetings(events, kNine, calendar())), QStringList{QStringLiteral("Call")});
}

// ---- next event ------------------------------------------------------------------------------

TEST(AgendaNextEvent, LooksAtTodayAndThirteenMoreDays) {
    // From 10 March, an offset of 13 reaches 23 March, the fourteenth and last day searched. An
    // offset of 14 is one day too far.
    for (int offset : {1, 13, 14}) {
        SCOPED_TRACE(offset);
        const QDateTime start = berlin(2026, 3, 10 + offset, 15);
        // The holiday on 11 March is there in each round: a day with only an all-day event must
        // not end the search, nor be returned when Far is out of reach.
        const EventsByDay events = mapOf({{QStringLiteral("Far"), start, start.addSecs(3600)},
                                          {QStringLiteral("Holiday"), berlin(2026, 3, 11), berlin(2026, 3, 11, 23, 59, 59), true}});
        const std::optional<AgendaEvent> next = nextEvent(events, kNine, calendar());
        if (offset < 14) {
            ASSERT_TRUE(next);
            EXPECT_EQ(next->title(), u"Far");
        } else {
            EXPECT_FALSE(next);
        }
    }
}

TEST(AgendaNextEvent, TakesTheEarliestQualifyingEventOfTheFirstDayThatHasOne) {
    // Over ended at eight and Declined does not qualify, which leaves Afternoon as the earliest of
    // today. Tomorrow has an earlier time of day, but a later day is looked at only when today has
    // nothing.
    const EventsByDay events = mapOf({{QStringLiteral("Over"), berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)},
                                      {QStringLiteral("Declined"), berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16), false,
                                       false, true},
                                      {QStringLiteral("Afternoon"), berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17)},
                                      {QStringLiteral("Tomorrow"), berlin(2026, 3, 11, 8), berlin(2026, 3, 11, 9)}});
    EXPECT_EQ(nextEvent(events, kNine, calendar())->title(), u"Afternoon");
    EXPECT_FALSE(nextEvent({}, kNine, calendar()));
}

}  // namespace
}  // namespace quillet
