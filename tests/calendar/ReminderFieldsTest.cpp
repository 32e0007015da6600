// Reminder fields: priorities, due dates from components and back, the
// suggested next full hour, and the minimal-diff write with its alarms.

#include "calendar/ReminderFields.h"

#include "calendar/QtPrinters.h"
#include "calendar/StoreValues.h"
#include "platform/format/CalendarContext.h"
#include "platform/store/StoreReminder.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace quillet {
namespace {

using store::DateComponents;
using store::ReminderProperty;
using store::StoreAlarm;
using store::StoreReminder;
using store::StoreReminderBody;
using Priority = ReminderFields::Priority;

// Exercises the round trip between a stored reminder and its editable fields. fromStore turns a
// reminder, a calendar context and a current time into ReminderFields; a test edits a copy, and
// apply compares that copy with the original and writes the differences into the reminder. Most
// write tests go through the applied helper, while the missing-list test calls apply itself
// because it expects a failure. The zone is fixed and the current time is passed in, so results do
// not depend on the machine's clock or time zone.
const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin);
}

format::CalendarContext gregorian() {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"),
                                   format::CalendarSystem::Gregorian);
}

// Adds an hour, a minute and a zone to the plain date that dateOnly gives. Expected values must
// carry the zone too, since components are compared as a whole.
DateComponents timed(int year, int month, int day, int hour, int minute, std::optional<QTimeZone> zone = kBerlin) {
    DateComponents c = DateComponents::fromDate(QDate(year, month, day));
    c.hour = hour;
    c.minute = minute;
    c.timeZone = zone;
    return c;
}

DateComponents dateOnly(int year, int month, int day) { return DateComponents::fromDate(QDate(year, month, day)); }

// The edit runs on the body before the reminder is built from it, so what it sets counts as stored
// state and not as a change. The change checks below rely on that. An empty function is skipped
// because calling one throws.
StoreReminder stored(const std::function<void(StoreReminderBody&)>& edit = {}) {
    auto body = std::make_shared<StoreReminderBody>();
    body->location = store::ItemLocation{QStringLiteral("Reminders"), QStringLiteral("r.ics"), QStringLiteral("r"), {}, false};
    body->calendarId = QStringLiteral("Reminders");
    body->title = QStringLiteral("Call Ann");
    if (edit) edit(*body);
    return StoreReminder(std::move(body));
}

// The lists that apply may move a reminder to. An ID outside these two, such as Deleted, makes it
// fail.
QList<store::StoreCalendar> lists() {
    return {test::calendar(QStringLiteral("Reminders"), QStringLiteral("Reminders")),
            test::calendar(QStringLiteral("Errands"), QStringLiteral("Errands"))};
}

// Takes the reminder by value and returns it after the write, so a test can inspect both its
// values and its changed properties. Success is checked with EXPECT because ASSERT cannot be used
// in a function that returns a value.
StoreReminder applied(StoreReminder reminder, const std::function<void(ReminderFields&)>& edit) {
    // The snapshot has to be taken before the edit, since apply finds what changed by comparing
    // the two sets of fields.
    const ReminderFields original = ReminderFields::fromStore(reminder, gregorian(), berlin(2026, 3, 10, 10, 20));
    ReminderFields fields = original;
    edit(fields);
    EXPECT_TRUE(fields.apply(reminder, original, lists(), gregorian()).has_value());
    return reminder;
}

TEST(ReminderFieldsPriority, FromTheStoresNumbersAndBack) {
    // The numbers sit at the edges of the bands: 1 and 4 read as high, 5 as medium, 6 and 9 as
    // low. Those just outside, 0 and 10, read as none.
    const std::pair<int, Priority> cases[] = {{1, Priority::high}, {4, Priority::high}, {5, Priority::medium},
                                              {6, Priority::low},  {9, Priority::low},  {0, Priority::none},
                                              {10, Priority::none}};
    for (const auto& [number, priority] : cases) EXPECT_EQ(ReminderFields::priorityFromStore(number), priority) << number;
    // Several numbers read as the same priority, but a write has to pick one: 9 for low and 1 for
    // high.
    EXPECT_EQ(applied(stored(), [](ReminderFields& f) { f.priority = Priority::low; }).priority(), 9);
    EXPECT_EQ(applied(stored(), [](ReminderFields& f) { f.priority = Priority::high; }).priority(), 1);
}

TEST(ReminderFieldsRead, AnUndatedReminderSuggestsTheNextFullHour) {
    const StoreReminder reminder = stored();
    // The suggestion is strictly later than now, so 10:00 exactly gives 11:00 and not 10:00. At
    // 23:30 it rolls over to midnight of the next day.
    const std::pair<QDateTime, QDateTime> cases[] = {
        {berlin(2026, 3, 10, 10, 20), berlin(2026, 3, 10, 11)},
        {berlin(2026, 3, 10, 10, 0), berlin(2026, 3, 10, 11)},
        {berlin(2026, 3, 10, 23, 30), berlin(2026, 3, 11, 0)},
        // The hour after 01:30 on the night the clocks go forward is 03:00.
        {berlin(2026, 3, 29, 1, 30), QDateTime(QDate(2026, 3, 29), QTime(3, 0), kBerlin)},
    };
    for (const auto& [now, next] : cases) {
        const ReminderFields fields = ReminderFields::fromStore(reminder, gregorian(), now);
        // The suggested hour sits in due while both flags stay off, so a suggestion is not
        // mistaken for a due date the reminder really has.
        EXPECT_FALSE(fields.hasDate);
        EXPECT_FALSE(fields.hasTime);
        EXPECT_EQ(fields.due, next) << now.toString(Qt::ISODate).toStdString();
    }
}

TEST(ReminderFieldsRead, DueDatesWithAndWithoutTimeAndZone) {
    ReminderFields fields = ReminderFields::fromStore(
        stored([](StoreReminderBody& b) {
            b.dueDateComponents = dateOnly(2026, 3, 12);
            b.priority = 5;
            b.notes = QStringLiteral("Bring the list");
        }),
        gregorian(), berlin(2026, 3, 10, 10));
    EXPECT_TRUE(fields.hasDate);
    EXPECT_FALSE(fields.hasTime);
    // A due date without a time reads as midnight in the context's zone.
    EXPECT_EQ(fields.due, berlin(2026, 3, 12));
    EXPECT_EQ(fields.priority, Priority::medium);
    EXPECT_EQ(fields.notes, u"Bring the list");
    EXPECT_EQ(fields.listID, u"Reminders");

    // 09:00 in Tokyo is read at Tokyo's wall-clock time.
    fields = ReminderFields::fromStore(
        stored([](StoreReminderBody& b) { b.dueDateComponents = timed(2026, 3, 12, 9, 0, QTimeZone("Asia/Tokyo")); }),
        gregorian(), berlin(2026, 3, 10, 10));
    EXPECT_TRUE(fields.hasTime);
    // 09:00 in Tokyo is 01:00 in Berlin on this day, so reading the components in the context's
    // zone would be eight hours off.
    EXPECT_EQ(fields.due, QDateTime(QDate(2026, 3, 12), QTime(9, 0), QTimeZone("Asia/Tokyo")));
    EXPECT_EQ(dueDate(std::nullopt, gregorian()), std::nullopt);
    EXPECT_EQ(dueDate(dateOnly(2026, 2, 30), gregorian()), std::nullopt) << "components that name no date";
}

TEST(ReminderFieldsWrite, UnchangedFieldsAndATitleOnlyWriteLittle) {
    const auto dated = [](StoreReminderBody& b) {
        b.dueDateComponents = dateOnly(2026, 3, 12);
        b.startDateComponents = dateOnly(2026, 3, 11);
        b.alarms = {StoreAlarm::absolute(berlin(2026, 3, 12, 9))};
    };
    // With a due date, a start and an alarm present, applying untouched fields must mark nothing
    // as changed.
    EXPECT_FALSE(applied(stored(dated), [](ReminderFields&) {}).hasChanges());
    const StoreReminder renamed = applied(stored(dated), [](ReminderFields& f) { f.title = QString(); });
    // The set is compared exactly, so a title edit that also rewrote the dates or alarms would
    // fail here.
    EXPECT_EQ(renamed.changedProperties(), store::ReminderPropertySet{ReminderProperty::Title});
    EXPECT_EQ(renamed.title(), u"");
    // Notes made up of spaces are written as empty text, and replacing the old "x" still counts as
    // a change.
    const StoreReminder blankNotes = applied(stored([](StoreReminderBody& b) { b.notes = QStringLiteral("x"); }),
                                             [](ReminderFields& f) { f.notes = QStringLiteral("   "); });
    EXPECT_EQ(blankNotes.notes(), u"");
    EXPECT_TRUE(blankNotes.changedProperties().contains(ReminderProperty::Notes));
}

TEST(ReminderFieldsWrite, MovingATimedDueMovesItsAlarmOnly) {
    // The alarm at the old due time, 09:00, is taken out and one at the new time, 10:00, is added
    // at the end. The 08:30 alarm and the relative one keep their order, so they move up to places
    // 0 and 1.
    const StoreReminder moved = applied(stored([](StoreReminderBody& b) {
                                            b.dueDateComponents = timed(2026, 3, 12, 9, 0);
                                            b.alarms = {StoreAlarm::absolute(berlin(2026, 3, 12, 9)),
                                                        StoreAlarm::absolute(berlin(2026, 3, 12, 8, 30)),
                                                        StoreAlarm::relative(-600)};
                                        }),
                                        [](ReminderFields& f) { f.due = berlin(2026, 3, 12, 10); });
    EXPECT_EQ(moved.dueDateComponents(), timed(2026, 3, 12, 10, 0));
    ASSERT_EQ(moved.alarms().size(), 3u);
    EXPECT_EQ(moved.alarms()[0].absoluteDate, berlin(2026, 3, 12, 8, 30));
    EXPECT_TRUE(moved.alarms()[1].isRelative());
    EXPECT_EQ(moved.alarms()[2].absoluteDate, berlin(2026, 3, 12, 10));
}

TEST(ReminderFieldsWrite, TurningTheTimeOrTheDateOff) {
    const auto at9 = [](StoreReminderBody& b) {
        b.dueDateComponents = timed(2026, 3, 12, 9, 0);
        b.startDateComponents = timed(2026, 3, 11, 9, 0);
        b.alarms = {StoreAlarm::absolute(berlin(2026, 3, 12, 9))};
    };
    // The fields' due still says 09:00, but with hasTime off just its date is written. The alarm
    // at the old due time goes, and no new one takes its place.
    const StoreReminder noTime = applied(stored(at9), [](ReminderFields& f) { f.hasTime = false; });
    EXPECT_EQ(noTime.dueDateComponents(), dateOnly(2026, 3, 12)) << "no time, no zone";
    EXPECT_TRUE(noTime.alarms().empty());

    // hasTime is still on here, so hasDate decides first: without a date, the due components are
    // cleared whatever the time flag says.
    const StoreReminder noDate = applied(stored(at9), [](ReminderFields& f) { f.hasDate = false; });
    EXPECT_EQ(noDate.dueDateComponents(), std::nullopt);
    EXPECT_EQ(noDate.startDateComponents(), timed(2026, 3, 11, 9, 0)) << "the start stays";
    EXPECT_TRUE(noDate.alarms().empty());
}

TEST(ReminderFieldsWrite, AStartAfterTheNewDueBecomesTheDue) {
    // Moving the due date from 22 to 18 March would leave the start, 20 March, after it. The start
    // is pulled back to the 18th so that it does not fall later than the due date.
    const StoreReminder earlier = applied(stored([](StoreReminderBody& b) {
                                              b.dueDateComponents = dateOnly(2026, 3, 22);
                                              b.startDateComponents = dateOnly(2026, 3, 20);
                                          }),
                                          [](ReminderFields& f) { f.due = berlin(2026, 3, 18); });
    EXPECT_EQ(earlier.startDateComponents(), dateOnly(2026, 3, 18));
    EXPECT_EQ(earlier.dueDateComponents(), dateOnly(2026, 3, 18));
}

TEST(ReminderFieldsWrite, ADateOnlyDueGainingATimeGetsOneAlarm) {
    // The existing alarm is at midnight, which is also how the date-only due reads. It is still
    // not taken for the due date's own alarm, so it stays first and the 13:05 alarm is added after
    // it.
    const StoreReminder timedNow = applied(stored([](StoreReminderBody& b) {
                                               b.dueDateComponents = dateOnly(2026, 3, 12);
                                               b.alarms = {StoreAlarm::absolute(berlin(2026, 3, 12))};
                                           }),
                                           [](ReminderFields& f) {
                                               f.hasTime = true;
                                               f.due = berlin(2026, 3, 12, 13, 5);
                                           });
    EXPECT_EQ(timedNow.dueDateComponents(), timed(2026, 3, 12, 13, 5));
    ASSERT_EQ(timedNow.alarms().size(), 2u) << "the old components had no hour: nothing is removed";
    EXPECT_EQ(timedNow.alarms()[1].absoluteDate, berlin(2026, 3, 12, 13, 5));
}

TEST(ReminderFieldsWrite, AListThatIsGoneStopsBeforePriorityAndDue) {
    // The title is written before the list is looked up, and priority and due come after. A failed
    // apply therefore leaves the reminder partly changed, and a caller must not treat it as
    // untouched.
    StoreReminder reminder = stored([](StoreReminderBody& b) { b.dueDateComponents = dateOnly(2026, 3, 12); });
    const ReminderFields original = ReminderFields::fromStore(reminder, gregorian(), berlin(2026, 3, 10, 10));
    ReminderFields fields = original;
    fields.title = QStringLiteral("Call Bob");
    fields.listID = QStringLiteral("Deleted");
    fields.priority = Priority::high;
    fields.due = berlin(2026, 3, 13);
    const auto result = fields.apply(reminder, original, lists(), gregorian());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(reminder.title(), u"Call Bob");
    // Priority and due were edited too, so their absence from this set shows that the write
    // stopped at the list.
    EXPECT_EQ(reminder.changedProperties(), store::ReminderPropertySet{ReminderProperty::Title});

    fields.listID = QStringLiteral("Errands");
    // Starts from a fresh reminder, so the title written by the failed call is not carried into
    // this one.
    reminder = stored();
    ASSERT_TRUE(fields.apply(reminder, original, lists(), gregorian()));
    EXPECT_EQ(reminder.calendarIdentifier(), u"Errands");
}

}  // namespace
}  // namespace quillet
