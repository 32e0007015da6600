// Event fields: reading them off a store event, writing them back as a
// minimal diff (times, calendar, alarms, repetition and the end of a moved
// series), and the shared text and alert helpers.

#include "calendar/EditableFields.h"

#include "calendar/StoreValues.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreEvent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace quillet {
namespace {

using store::Availability;
using store::EventProperty;
using store::RecurrenceEnd;
using store::RecurrenceRule;
using store::Span;
using store::StoreAlarm;
using store::StoreEvent;
using store::StoreEventBody;

// The events and the user's calendar share this zone, so a day starts at the same instant for
// both. Berlin changes to summer time on 29 March 2026, which several dates below straddle.
const QTimeZone kBerlin("Europe/Berlin");

// Builds a wall-clock time in Berlin. Expectations can compare it with the UTC times of a stored
// event, because QDateTime equality compares the instant and not the zone.
QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), kBerlin);
}

format::CalendarContext userCalendar() { return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US")); }

// A stored event of the collection "work", as the store reads one.
StoreEvent storedEvent(const QDateTime& start, const QDateTime& end,
                       const std::function<void(StoreEventBody&)>& edit = {}, const QDateTime& occurrenceDate = {}) {
    // The defaults are filled in first and `edit` runs last, so a test can override any of them.
    // The all-day tests rely on this when they reset the time zone set here.
    auto body = std::make_shared<StoreEventBody>();
    body->location = store::ItemLocation{QStringLiteral("work"), QStringLiteral("e.ics"), QStringLiteral("e"), {}, false};
    body->calendarId = QStringLiteral("work");
    body->title = QStringLiteral("Standup");
    body->timeZone = kBerlin;
    if (edit) edit(*body);
    // Start and end are handed over in UTC while the body names Berlin as the zone, so reading the
    // fields has to convert back to local days. Without an `occurrenceDate` argument the date
    // stays an invalid QDateTime; the series tests pass one.
    return StoreEvent(std::move(body), {start.toUTC(), end.toUTC(), occurrenceDate});
}

// Stamps an alarm with its position in the stored list. An alarm built without this helper stands
// for one that was newly added, which is how the alarm tests tell kept alarms from fresh ones.
StoreAlarm storedAlarm(StoreAlarm alarm, int index) {
    alarm.sourceIndex = index;
    return alarm;
}

// Sets only the frequency and the end and leaves the rest of the rule at its defaults. As an
// expected value it therefore describes a plain rule, without a list of weekdays.
RecurrenceRule rule(RecurrenceRule::Frequency frequency, std::optional<RecurrenceEnd> end = std::nullopt) {
    RecurrenceRule r;
    r.frequency = frequency;
    r.recurrenceEnd = end;
    return r;
}

// An end by number of occurrences, with no end date set. The moved-end tests check the opposite
// form: a date, with the count at 0.
RecurrenceEnd counted(int count) {
    RecurrenceEnd end;
    end.occurrenceCount = count;
    return end;
}

// The calendars an event may be moved to. An identifier outside "work" and "home", such as "gone"
// below, makes `apply` fail.
QList<store::StoreCalendar> writable() {
    return {test::calendar(QStringLiteral("work")), test::calendar(QStringLiteral("home"), QStringLiteral("Home"))};
}

// Applies `edit` to the fields of `event` and returns the event afterwards.
StoreEvent applied(StoreEvent event, const std::function<void(EventFields&)>& edit, Span span = Span::ThisEvent,
                   const std::optional<EventFields::SeriesEnd>& seriesEnd = std::nullopt) {
    // Both copies come from the same event, so the diff that `apply` sees holds exactly what
    // `edit` changed. `event` is a by-value parameter, which leaves the caller's object as it was.
    const EventFields original = EventFields::fromStore(event, userCalendar());
    EventFields fields = original;
    edit(fields);
    // EXPECT rather than ASSERT, because the fatal GoogleTest macros return without a value and so
    // can't be used in a function that returns an event.
    EXPECT_TRUE(fields.apply(event, original, writable(), span, seriesEnd, userCalendar()).has_value());
    return event;
}

// ---- reading ---------------------------------------------------------------------------

TEST(EventFieldsRead, ReadsEveryFieldOfATimedEvent) {
    const StoreEvent event = storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 9, 30), [](StoreEventBody& b) {
        b.locationText = QStringLiteral("Room 4");
        b.url = QUrl(QStringLiteral("https://example.com/a%20b"));
        b.notes = QStringLiteral("Agenda");
        b.availability = Availability::Free;
        // Four alarms of three kinds: -600 and 0 count from the start, one has a fixed date, and
        // the one added below counts from the end. Only the first two can be expressed as a plain
        // offset from the start, so the fields list {-600, 0}.
        b.alarms = {storedAlarm(StoreAlarm::relative(-600), 0), storedAlarm(StoreAlarm::absolute(berlin(2026, 3, 9, 8)), 1),
                    storedAlarm(StoreAlarm::relative(0), 2)};
        StoreAlarm afterEnd = StoreAlarm::relative(-300);
        afterEnd.relativeToEnd = true;
        b.alarms.push_back(storedAlarm(afterEnd, 3));
        b.recurrenceRules = {rule(RecurrenceRule::Frequency::Weekly)};
    });
    const EventFields fields = EventFields::fromStore(event, userCalendar());
    EXPECT_EQ(fields.title, u"Standup");
    EXPECT_EQ(fields.location, u"Room 4");
    EXPECT_FALSE(fields.isAllDay);
    EXPECT_EQ(fields.start, berlin(2026, 3, 10, 9));
    EXPECT_EQ(fields.end, berlin(2026, 3, 10, 9, 30));
    EXPECT_EQ(fields.calendarID, u"work");
    EXPECT_EQ(fields.alerts, (QList<double>{-600, 0})) << "only alarms relative to the start are listed";
    EXPECT_EQ(fields.availability, Availability::Free);
    EXPECT_EQ(fields.repetition, Repetition::weekly);
    // The field holds the address in its encoded form: %20 stays %20 and doesn't turn into a
    // space.
    EXPECT_EQ(fields.url, u"https://example.com/a%20b");
    EXPECT_EQ(fields.notes, u"Agenda");
}

TEST(EventFieldsRead, AnAllDayEventEndsOnTheStartOfItsLastDay) {
    // Two days, as the store reports them: the end at 23:59:59 of the second.
    StoreEvent twoDays = storedEvent(berlin(2026, 3, 10), berlin(2026, 3, 11, 23, 59, 59),
                                     [](StoreEventBody& b) { b.allDay = true; b.timeZone.reset(); });
    // The store's end is the last second of 11 March, while the field holds 00:00 of that day. The
    // field thus names the last day itself, not the moment the event stops.
    EventFields fields = EventFields::fromStore(twoDays, userCalendar());
    EXPECT_EQ(fields.end, berlin(2026, 3, 11));
    // The platform form: the midnight after the last day.
    StoreEvent midnight = storedEvent(berlin(2026, 3, 10), berlin(2026, 3, 12),
                                      [](StoreEventBody& b) { b.allDay = true; b.timeZone.reset(); });
    // An end at 00:00 on 12 March is exclusive, so the last day is still the 11th. Both stored
    // forms of a two-day event give the same field.
    EXPECT_EQ(EventFields::fromStore(midnight, userCalendar()).end, berlin(2026, 3, 11));
    // Start and end at the same midnight is a one-day event. Stepping back from a midnight end
    // must stop at the start, or the event would end on 9 March, before it begins.
    StoreEvent oneDay = storedEvent(berlin(2026, 3, 10), berlin(2026, 3, 10),
                                    [](StoreEventBody& b) { b.allDay = true; b.timeZone.reset(); });
    EXPECT_EQ(EventFields::fromStore(oneDay, userCalendar()).end, berlin(2026, 3, 10));

    // Unchanged fields write nothing.
    const EventFields original = EventFields::fromStore(twoDays, userCalendar());
    // The stored end is 23:59:59 and the field says 00:00, yet nothing may be written. What counts
    // as an edit is a difference from `original`, not from the store's form of the time; otherwise
    // merely saving an all-day event would mark it as changed.
    ASSERT_TRUE(original.apply(twoDays, original, writable(), Span::FutureEvents, std::nullopt, userCalendar()));
    EXPECT_FALSE(twoDays.hasChanges());
}

// ---- writing ---------------------------------------------------------------------------

TEST(EventFieldsApply, WritesOnlyWhatChanged) {
    const StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
                                     [](EventFields& f) { f.title = QStringLiteral("   "); });
    // The whole set is compared, so a write to any other property would fail the test too.
    EXPECT_EQ(event.changedProperties(), store::EventPropertySet{EventProperty::Title});
    EXPECT_EQ(event.title(), u"   ") << "a title is written as typed";
}

TEST(EventFieldsApply, BlankLocationAndNotesAreCleared) {
    // Blank text in these two fields means "no value", unlike the title above, which keeps its
    // spaces. Both start out filled, so clearing them is a real change that has to show in the
    // changed properties.
    const StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10),
                                                 [](StoreEventBody& b) {
                                                     b.locationText = QStringLiteral("Room 4");
                                                     b.notes = QStringLiteral("Agenda");
                                                 }),
                                     [](EventFields& f) {
                                         f.location = QStringLiteral(" \n\t ");
                                         f.notes = QStringLiteral("\n");
                                     });
    EXPECT_EQ(event.locationText(), u"");
    EXPECT_EQ(event.notes(), u"");
    EXPECT_TRUE(event.changedProperties().contains(EventProperty::Location));
    EXPECT_TRUE(event.changedProperties().contains(EventProperty::Notes));
}

TEST(EventFieldsApply, TurningAllDayOnWritesTheFlagAndBothDays) {
    // Only the flag is edited; the times still read 09:00 and 10:00. `apply` itself has to widen
    // them to whole days: 10 March 09:00 becomes 00:00, and 11 March 10:00 becomes 23:59:59 of the
    // 11th.
    const StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 11, 10)),
                                     [](EventFields& f) { f.isAllDay = true; });
    EXPECT_TRUE(event.isAllDay());
    // Start and end must be reported along with the flag, since all three values differ from the
    // stored ones.
    for (EventProperty p : {EventProperty::AllDay, EventProperty::Start, EventProperty::End}) {
        EXPECT_TRUE(event.changedProperties().contains(p));
    }
    EXPECT_EQ(event.start(), berlin(2026, 3, 10));
    EXPECT_EQ(event.end(), berlin(2026, 3, 11, 23, 59, 59)) << "the last day is the end's day";
}

TEST(EventFieldsApply, AnUnknownCalendarFailsAfterTheEarlierFieldsAndBeforeTheLaterOnes) {
    StoreEvent event = storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10));
    const EventFields original = EventFields::fromStore(event, userCalendar());
    EventFields fields = original;
    fields.title = QStringLiteral("Renamed");
    // Edits on both sides of the calendar step: the title is written before it, the alerts and
    // notes after it. That lets the checks below show where `apply` stopped.
    fields.calendarID = QStringLiteral("gone");
    fields.alerts = {-300};
    fields.notes = QStringLiteral("Later");
    const auto result = fields.apply(event, original, writable(), Span::ThisEvent, std::nullopt, userCalendar());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().errorDescription(), u"The chosen calendar or list is no longer available.");
    EXPECT_EQ(event.title(), u"Renamed");
    // A failed `apply` isn't rolled back: the event keeps the new title. The exact set also shows
    // that the alerts and notes were never reached, so a caller must not take an error to mean an
    // untouched event.
    EXPECT_EQ(event.changedProperties(), store::EventPropertySet{EventProperty::Title});

    fields.calendarID = QStringLiteral("home");
    // Starts again from a fresh event, because the previous one already carries the title from the
    // failed attempt. `original` still fits, as the new event has the same stored values.
    event = storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10));
    ASSERT_TRUE(fields.apply(event, original, writable(), Span::ThisEvent, std::nullopt, userCalendar()));
    EXPECT_EQ(event.calendarIdentifier(), u"home");
}

TEST(EventFieldsApply, AlarmsAreMatchedOneToOneAndOthersStay) {
    const QDateTime at = berlin(2026, 3, 10, 8);
    // The fields ask for two alerts at -600 while the store has one. The first request uses up the
    // stored alarm and the second finds no partner, so a new one is appended. Matching by value
    // alone, without using alarms up, would lose the duplicate.
    const StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10),
                                                 [&](StoreEventBody& b) {
                                                     b.alarms = {storedAlarm(StoreAlarm::relative(-600), 0),
                                                                 storedAlarm(StoreAlarm::absolute(at), 1)};
                                                 }),
                                     [](EventFields& f) { f.alerts = {-600, -600}; });
    ASSERT_EQ(event.alarms().size(), 3u);
    EXPECT_EQ(event.alarms()[0], storedAlarm(StoreAlarm::relative(-600), 0)) << "the matched alarm keeps its identity";
    // The dated alarm never appears in `alerts`, so its absence there must not be read as a
    // deletion.
    EXPECT_EQ(event.alarms()[1], storedAlarm(StoreAlarm::absolute(at), 1));
    EXPECT_EQ(event.alarms()[2], StoreAlarm::relative(-600));
}

TEST(EventFieldsApply, UnmatchedAlarmsGoAndReorderingChangesNothing) {
    const auto alarms = [](StoreEventBody& b) {
        b.alarms = {storedAlarm(StoreAlarm::relative(-600), 0), storedAlarm(StoreAlarm::relative(-60), 1),
                    storedAlarm(StoreAlarm::relative(0), 2)};
    };
    // From -600, -60 and 0 the user keeps 0 and adds -900. The two alarms without a match are
    // dropped, the kept one still has its index 2 though it now comes first, and the new one goes
    // to the end.
    StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), alarms),
                               [](EventFields& f) { f.alerts = {0, -900}; });
    ASSERT_EQ(event.alarms().size(), 2u);
    EXPECT_EQ(event.alarms()[0], storedAlarm(StoreAlarm::relative(0), 2));
    EXPECT_EQ(event.alarms()[1], StoreAlarm::relative(-900));

    event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10), alarms),
                    [](EventFields& f) { f.alerts = {0, -60, -600}; });
    // The same three offsets in another order pair up completely, so the alarm list isn't written
    // at all.
    EXPECT_FALSE(event.changedProperties().contains(EventProperty::Alarms));
    EXPECT_EQ(event.alarms().size(), 3u);
}

TEST(EventFieldsApply, UrlTextGoesThroughTheNormaliser) {
    // The spaces around the text are dropped and the missing scheme is filled in with https before
    // the address is stored.
    StoreEvent event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10)),
                               [](EventFields& f) { f.url = QStringLiteral(" example.com/agenda "); });
    EXPECT_EQ(event.url(), QUrl(QStringLiteral("https://example.com/agenda")));
    // Starts with an address so that the clearing is visible: bad text removes the old URL instead
    // of keeping it or making `apply` fail.
    event = applied(storedEvent(berlin(2026, 3, 10, 9), berlin(2026, 3, 10, 10),
                                [](StoreEventBody& b) { b.url = QUrl(QStringLiteral("https://example.com")); }),
                    [](EventFields& f) { f.url = QStringLiteral("not a url"); });
    EXPECT_TRUE(event.url().isEmpty()) << "text that is no URL clears it";
    EXPECT_TRUE(event.changedProperties().contains(EventProperty::Url));
}

// ---- repetition ------------------------------------------------------------------------------

StoreEvent weeklySeries(std::optional<RecurrenceEnd> end = std::nullopt) {
    // Tuesdays from 3 March 2026; this is the occurrence of 24 March.
    return storedEvent(
        berlin(2026, 3, 24, 9), berlin(2026, 3, 24, 10),
        [&](StoreEventBody& b) {
            RecurrenceRule r = rule(RecurrenceRule::Frequency::Weekly, end);
            // The stored rule names its weekday explicitly. A rule that `apply` writes anew has no
            // such list, so the tests can tell a rewritten rule from the old one.
            r.daysOfTheWeek = std::vector<store::RecurrenceDayOfWeek>{{3, 0}};
            b.recurrenceRules = {r};
        },
        berlin(2026, 3, 24, 9));
}

TEST(EventFieldsRepetition, NeverRemovesTheRulesAlsoForThisEventOnly) {
    // `applied` defaults to `Span::ThisEvent`, so the rules go even though the edit isn't made for
    // future events.
    const StoreEvent event = applied(weeklySeries(), [](EventFields& f) { f.repetition = Repetition::never; });
    EXPECT_FALSE(event.hasRecurrenceRules());
    EXPECT_TRUE(event.changedProperties().contains(EventProperty::RecurrenceRules));
}

TEST(EventFieldsRepetition, AnUnchangedRepetitionIsRewrittenOnlyForFutureEventsOnAnotherDay) {
    // Moves the occurrence from Tuesday 24 to Wednesday 25 March and leaves the repetition field
    // alone.
    const auto toWednesday = [](EventFields& f) {
        f.start = f.start.addDays(1);
        f.end = f.end.addDays(1);
    };
    StoreEvent event = applied(weeklySeries(), toWednesday, Span::FutureEvents);
    ASSERT_EQ(event.recurrenceRules().size(), 1u);
    // The old rule is tied to Tuesday and would no longer fit a series that starts on a Wednesday.
    // The replacement has no weekday list, so the weekday follows from the start.
    EXPECT_EQ(event.recurrenceRules().front(), rule(RecurrenceRule::Frequency::Weekly))
        << "one plain weekly rule: the new start's weekday";

    // Moving a single occurrence says nothing about the rest of the series, so the Tuesday rule
    // stays.
    event = applied(weeklySeries(), toWednesday, Span::ThisEvent);
    EXPECT_FALSE(event.changedProperties().contains(EventProperty::RecurrenceRules));
    // One hour later is still Tuesday, so the old rule fits even for future events and needs no
    // rewrite.
    event = applied(weeklySeries(), [](EventFields& f) { f.start = f.start.addSecs(3600); }, Span::FutureEvents);
    EXPECT_FALSE(event.changedProperties().contains(EventProperty::RecurrenceRules)) << "the same day";
}

TEST(EventFieldsRepetition, ADetachedOccurrenceKeepsItsRules) {
    StoreEvent detached = weeklySeries();
    const EventFields original = EventFields::fromStore(detached, userCalendar());
    // The flag is set on a copy of the body, and the event is rebuilt around it with the same
    // times and occurrence date. `original` was read before that, so the only edit is the
    // repetition.
    auto body = std::make_shared<StoreEventBody>(detached.body());
    body->detached = true;
    detached = StoreEvent(body, {detached.start(), detached.end(), detached.occurrenceDate()});
    EventFields fields = original;
    fields.repetition = Repetition::daily;
    // Everything else speaks for a rewrite: a changed repetition and a span over future events.
    // The detached flag alone holds it back, and `apply` still succeeds.
    ASSERT_TRUE(fields.apply(detached, original, writable(), Span::FutureEvents, std::nullopt, userCalendar()));
    EXPECT_FALSE(detached.changedProperties().contains(EventProperty::RecurrenceRules));
}

TEST(EventFieldsRepetition, AChangedRepetitionKeepsACountWithoutASeriesEnd) {
    // No series end is passed, so there is no last occurrence to work out a date from. The count
    // of 10 is carried over to the daily rule as it is.
    const StoreEvent event = applied(weeklySeries(counted(10)), [](EventFields& f) { f.repetition = Repetition::daily; },
                                     Span::FutureEvents);
    ASSERT_EQ(event.recurrenceRules().size(), 1u);
    EXPECT_EQ(event.recurrenceRules().front(), rule(RecurrenceRule::Frequency::Daily, counted(10)));
}

// A counted series moved for future events ends on a date: as far after the
// new start's day as the old last occurrence lay after the edited one.
struct MovedEndCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Whether this equals `to` decides the unit the distance is counted in: months or years if the
    // series stays monthly or yearly, days otherwise.
    Repetition from;
    Repetition to;
    QDateTime start;      // the edited occurrence, before the edit
    QDateTime newStart;
    QDateTime last;       // the old series' last occurrence
    QDateTime expected;   // UNTIL of the new series
};

class EventFieldsMovedEnd : public testing::TestWithParam<MovedEndCase> {};

RecurrenceRule::Frequency frequencyOf(Repetition r) {
    switch (r) {
    case Repetition::daily: return RecurrenceRule::Frequency::Daily;
    case Repetition::weekly: return RecurrenceRule::Frequency::Weekly;
    case Repetition::monthly: return RecurrenceRule::Frequency::Monthly;
    // The table uses only the four repetitions with a plain frequency, so here this branch means
    // yearly. A new case with any other repetition would silently become yearly too.
    default: return RecurrenceRule::Frequency::Yearly;
    }
}

TEST_P(EventFieldsMovedEnd, EndsAtTheLastSecondOfTheShiftedDay) {
    const MovedEndCase& c = GetParam();
    // The rule always says 10 occurrences, whatever the case's `last` is. The distance has to come
    // from the series end passed in, not from expanding the count: the daily case has its last
    // occurrence 21 days after the edited one.
    StoreEvent event = storedEvent(
        c.start, c.start.addSecs(3600),
        [&](StoreEventBody& b) { b.recurrenceRules = {rule(frequencyOf(c.from), counted(10))}; }, c.start);
    const EventFields original = EventFields::fromStore(event, userCalendar());
    // Guards the setup: if the stored rule weren't read back as `from`, the case would test a
    // change of frequency by accident.
    ASSERT_EQ(original.repetition, c.from);
    EventFields fields = original;
    fields.repetition = c.to;
    fields.start = c.newStart;
    fields.end = c.newStart.addSecs(3600);
    // Pairs the last occurrence with the edited one as it was before the move. Their distance is
    // what gets added to the new start's day.
    const EventFields::SeriesEnd end{c.last, c.start};
    ASSERT_TRUE(fields.apply(event, original, writable(), Span::FutureEvents, end, userCalendar()));
    ASSERT_EQ(event.recurrenceRules().size(), 1u);
    const RecurrenceRule& written = event.recurrenceRules().front();
    ASSERT_TRUE(written.recurrenceEnd);
    // The end is now a date, so the count has to be back at 0; the new rule carries one kind of
    // end, not both.
    EXPECT_EQ(written.recurrenceEnd->occurrenceCount, 0);
    EXPECT_EQ(written.recurrenceEnd->endDate, c.expected);
    EXPECT_EQ(written.frequency, frequencyOf(c.to));
}

// Weekly: 24 March to 5 May is 42 days, and 26 March plus 42 days is 7 May. Daily: 20 March to 10
// April is 21 calendar days but an hour short of 21 times 24 hours, so dividing elapsed seconds
// would give 20. Monthly: 31 March to 31 August is 5 months, and 1 April plus 5 months is 1
// September. Yearly: 2025 to 2027 is 2 years, and 29 February 2028 plus 2 years falls back to 28
// February 2030. Monthly to weekly: 31 January to 31 March is 59 days, which leads from 1 February
// to 1 April.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventFieldsMovedEnd,
    testing::Values(
        // 10 weekly occurrences from 3 March, saved from the 4th, two days later.
        MovedEndCase{"WeeklyTwoDaysLater", Repetition::weekly, Repetition::weekly, berlin(2026, 3, 24, 9),
                     berlin(2026, 3, 26, 9), berlin(2026, 5, 5, 9), berlin(2026, 5, 7, 23, 59, 59)},
        // Days are counted as days across the change to summer time.
        MovedEndCase{"DailyAcrossSummerTime", Repetition::daily, Repetition::daily, berlin(2026, 3, 20, 9),
                     berlin(2026, 3, 22, 9), berlin(2026, 4, 10, 9), berlin(2026, 4, 12, 23, 59, 59)},
        // Months are added without wrapping: 31 December + 2 months is the
        // end of February, not 3 March.
        MovedEndCase{"MonthlyToAMonthEnd", Repetition::monthly, Repetition::monthly, berlin(2026, 1, 15, 9),
                     berlin(2025, 12, 31, 9), berlin(2026, 3, 15, 9), berlin(2026, 2, 28, 23, 59, 59)},
        MovedEndCase{"MonthlyFromTheLastOfTheMonth", Repetition::monthly, Repetition::monthly,
                     berlin(2026, 3, 31, 9), berlin(2026, 4, 1, 9), berlin(2026, 8, 31, 9),
                     berlin(2026, 9, 1, 23, 59, 59)},
        // Years from 29 February: a leap day plus years lands on 28 February.
        MovedEndCase{"YearlyOntoALeapDay", Repetition::yearly, Repetition::yearly, berlin(2025, 2, 28, 9),
                     berlin(2028, 2, 29, 9), berlin(2027, 2, 28, 9), berlin(2030, 2, 28, 23, 59, 59)},
        MovedEndCase{"YearlyFromALeapDay", Repetition::yearly, Repetition::yearly, berlin(2024, 2, 29, 9),
                     berlin(2024, 3, 1, 9), berlin(2032, 2, 29, 9), berlin(2032, 3, 1, 23, 59, 59)},
        // A changed frequency counts days.
        MovedEndCase{"MonthlyToWeeklyCountsDays", Repetition::monthly, Repetition::weekly, berlin(2026, 1, 31, 9),
                     berlin(2026, 2, 1, 9), berlin(2026, 3, 31, 9), berlin(2026, 4, 1, 23, 59, 59)}),
    [](const testing::TestParamInfo<MovedEndCase>& info) { return std::string(info.param.name); });

TEST(EventFieldsRepetition, AnEndOnADateStaysAsItIs) {
    RecurrenceEnd until;
    until.endDate = berlin(2026, 6, 30, 23, 59, 59);
    // The move to Wednesday rewrites the rule, and a series end is supplied as well, so a counted
    // series would get a new date here. An end that is already a date isn't shifted along: it
    // stays 30 June and doesn't become 1 July.
    const StoreEvent event = applied(
        weeklySeries(until), [](EventFields& f) { f.start = f.start.addDays(1); f.end = f.end.addDays(1); },
        Span::FutureEvents, EventFields::SeriesEnd{berlin(2026, 6, 30, 9), berlin(2026, 3, 24, 9)});
    ASSERT_EQ(event.recurrenceRules().size(), 1u);
    EXPECT_EQ(event.recurrenceRules().front().recurrenceEnd, until);
}

// ---- helpers -----------------------------------------------------------------------------------

TEST(EditableFieldsHelpers, NilIfBlank) {
    EXPECT_EQ(nilIfBlank(QString()), std::nullopt);
    // A no-break space counts as blank too, along with newlines and tabs.
    EXPECT_EQ(nilIfBlank(QStringLiteral(" \n\t\u00a0")), std::nullopt);
    EXPECT_EQ(nilIfBlank(QStringLiteral("  a ")), QStringLiteral("  a ")) << "kept untrimmed";
}

TEST(EditableFieldsHelpers, EventUrlNormaliser) {
    // Spaces and tabs at the ends are trimmed, but a newline isn't: "example.com" followed by a
    // tab would pass, followed by a newline it gives no URL. Text that already has a scheme gets
    // no https prefix, also where no slashes follow, as in "tel:".
    const struct {
        const char* text;
        const char* expected;  // null: none
    } cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/a?b=1\t", "https://example.com/a?b=1"},
        // No prefix, the address as typed; URLs fold schemes to lower case.
        {"MAILTO:Ann@Example.com", "mailto:Ann@Example.com"},
        {"tel:+49301234", "tel:+49301234"},
        {"facetime:ann@example.com", "facetime:ann@example.com"},
        {"ftp://files.example.com", "ftp://files.example.com"},
        {"http://example.com", "http://example.com"},
        {"   ", nullptr},
        {"", nullptr},
        {"two words", nullptr},
        {"example.com\n", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = eventURL(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(url.has_value()) << c.text;
        } else {
            // Has to be fatal, because the next line dereferences the optional.
            ASSERT_TRUE(url.has_value()) << c.text;
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.expected)) << c.text;
        }
    }
}

TEST(EditableFieldsHelpers, AvailabilitiesFollowTheMask) {
    store::StoreCalendar calendar = test::calendar();
    calendar.supportedAvailabilities = store::AvailabilityMaskBusy | store::AvailabilityMaskFree;
    EXPECT_EQ(availabilities(calendar), (QList<Availability>{Availability::Busy, Availability::Free}));
    // 15 sets the four lowest bits, one for each availability. The list comes out in a fixed
    // order, Busy first.
    calendar.supportedAvailabilities = 15;
    EXPECT_EQ(availabilities(calendar), (QList<Availability>{Availability::Busy, Availability::Free,
                                                             Availability::Tentative, Availability::Unavailable}));
    // 16 is the next bit up and belongs to none of the four, so it is ignored and the list is
    // empty.
    calendar.supportedAvailabilities = 16;
    EXPECT_TRUE(availabilities(calendar).isEmpty());
}

TEST(EditableFieldsHelpers, AlertPresets) {
    // Seconds relative to the start, negative for before: -300 is five minutes, -86400 one day and
    // -172800 two days.
    EXPECT_EQ(alertPresets(false), (QList<double>{0, -300, -600, -900, -1800, -3600, -7200, -86400, -172800}));
    // All-day offsets count from midnight at the start of the day and all land on 09:00. 32400 is
    // 9 hours into the day, -54000 is 15 hours before it, so 09:00 the day before, and -572400 is
    // seven days back plus 9 hours.
    EXPECT_EQ(alertPresets(true), (QList<double>{32400, -54000, -140400, -572400}));
}

TEST(EditableFieldsHelpers, AlertLabels) {
    // The 09:00 wording belongs to the all-day presets only: 32400 reads "On the day" for an
    // all-day event but "9 hours after" for a timed one, and -600 gets the ordinary wording even
    // when all-day. The sign picks "before" or "after". At most two units are shown, so a day, an
    // hour and a minute lose the minute.
    const struct {
        double offset;
        bool allDay;
        const char* label;
    } cases[] = {
        {32400, true, "On the day (09:00)"},
        {-54000, true, "1 day before (09:00)"},
        {-140400, true, "2 days before (09:00)"},
        {-572400, true, "1 week before (09:00)"},
        {0, false, "At time of event"},
        {0, true, "At time of event"},
        {-5400, false, "1 hour, 30 minutes before"},
        {300, false, "5 minutes after"},
        {32400, false, "9 hours after"},
        {-86400 - 3600 - 60, false, "1 day, 1 hour before"},
        {-600, true, "10 minutes before"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(alertLabel(c.offset, c.allDay, QStringLiteral("en_US")), QString::fromUtf8(c.label)) << c.offset;
    }
}

TEST(EditableFieldsHelpers, MatchesSingle) {
    // True only if the list has exactly one element and it equals the value. Containing the value
    // among others isn't enough, and a missing value matches nothing.
    EXPECT_TRUE(matchesSingle({15}, 15));
    EXPECT_FALSE(matchesSingle({}, 15));
    EXPECT_FALSE(matchesSingle({15, 30}, 15));
    EXPECT_FALSE(matchesSingle({14}, 15));
    EXPECT_FALSE(matchesSingle({15}, std::nullopt));
}

TEST(EditableFieldsHelpers, ErrorTexts) {
    EXPECT_EQ(errorDescription(EditError::deletedOrChangedElsewhere()), u"It has been deleted or changed elsewhere.");
    EXPECT_EQ(errorDescription(EditError::otherChangesArrived()), u"Other changes arrived while saving. Try again.");
    EXPECT_EQ(errorDescription(EditError::lastOccurrenceNotFound()),
              u"Its last occurrence couldn’t be found. Change the repeat in Calendar.");
    // The same text that a failed `apply` reports for an unknown calendar.
    EXPECT_EQ(errorDescription(DestinationError{}), u"The chosen calendar or list is no longer available.");
    // A cancellation has an empty text, unlike the errors above, so there is no message to show
    // for it.
    EXPECT_EQ(errorDescription(CancellationError{}), u"");
}

}  // namespace
}  // namespace quillet
