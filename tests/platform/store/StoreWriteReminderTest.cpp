// Writing reminders (VTODO) on real files: due and start dates in their
// value types, completion, repeating tasks, priority, removal and moves.

#include <gtest/gtest.h>

#include "platform/store/support/WriteFixture.h"

namespace quillet::test {
namespace {

using namespace quillet::store;

class StoreWriteReminders : public StoreWriteFixture {
protected:
    void SetUp() override {
        StoreWriteFixture::SetUp();
        // Errands has to count as a list of reminders, as moveReminder refuses a target that holds
        // events. The reset follows the write so that the store looks at the folder with its kind
        // already in place.
        writeStoreFile(file("Errands", QStringLiteral(".quillet-kind")), "reminders\n");
        store->reset();
    }

    // Looks the task up by UID after a reset, so the answer comes from the file as it is now and
    // not from what the store had read before. Completed tasks are included, or a task would
    // vanish from the tests once it is done. The result is a copy; nullopt means that no list has
    // the UID.
    std::optional<StoreReminder> reminder(const QString& uid) {
        store->reset();
        ReminderQuery all;
        all.incompleteOnly = false;
        for (const StoreReminder& r : store->reminders(all)) {
            if (r.location().uid == uid) return r;
        }
        return std::nullopt;
    }

    QString todoPath() const { return file("Reminders", QStringLiteral("todo.ics")); }

    // The last property in lines has to end with CRLF, as END:VTODO follows directly. X-THEIRS
    // shows whether a save keeps a property that the tests never set through the reminder.
    void writeTodo(const QByteArray& lines) {
        writeStoreFile(todoPath(), calendarText("BEGIN:VTODO\r\nUID:todo-1\r\nDTSTAMP:20240101T000000Z\r\n"
                                                "SUMMARY:Water plants\r\nX-THEIRS:kept\r\n" +
                                                lines + "END:VTODO\r\n"));
        store->reset();
    }

    QStringList lines() { return icsLines(readStoreFile(todoPath())); }
};

TEST_F(StoreWriteReminders, DueDatesAreWrittenInTheFormTheirComponentsHave) {
    // Berlin is one hour ahead of UTC on 5 March, so 13:05 there and 12:05 UTC below are the same
    // instant in two forms. The seconds are unset and come out as 00.
    DateComponents timed = DateComponents::fromDateTime(local(2024, 3, 5, 13, 5), QTimeZone("Europe/Berlin"));
    timed.second.reset();
    DateComponents floating = timed;
    // Without a zone the time is floating: it gets neither a TZID nor a trailing Z.
    floating.timeZone.reset();
    DateComponents utc = DateComponents::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 5), Qt::UTC), QTimeZone::utc());
    struct Case {
        std::optional<DateComponents> due;
        const char* line;
    };
    const Case cases[] = {
        {timed, "DUE;TZID=Europe/Berlin:20240305T130500"},
        {floating, "DUE:20240305T130500"},
        {utc, "DUE:20240305T120500Z"},
        {DateComponents::fromDate(QDate(2024, 3, 6)), "DUE;VALUE=DATE:20240306"},
        {std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        StoreReminder draft = EventStore::newReminder();
        draft.setTitle(QStringLiteral("Buy milk"));
        draft.setDueDateComponents(c.due);
        draft.setPriority(5);
        const auto created = store->createReminder(draft);
        ASSERT_TRUE(created) << created.error().message.toStdString();
        EXPECT_EQ(created->calendarIdentifier(), QStringLiteral("Reminders"));
        const QString path = file("Reminders", created->location().fileName);
        const QStringList l = icsLines(readStoreFile(path));
        EXPECT_TRUE(l.contains(QStringLiteral("STATUS:NEEDS-ACTION")));
        EXPECT_TRUE(l.contains(QStringLiteral("PRIORITY:5")));
        EXPECT_TRUE(l.filter(QStringLiteral("freeassociation")).isEmpty());
        if (c.line) {
            EXPECT_TRUE(l.contains(QLatin1String(c.line))) << c.line;
            ASSERT_TRUE(created->dueDateComponents());
            EXPECT_EQ(created->dueDateComponents()->date(), c.due->date());
            EXPECT_EQ(created->dueDateComponents()->hasTime(), c.due->hasTime());
        } else {
            EXPECT_TRUE(l.filter(QStringLiteral("DUE")).isEmpty());
            EXPECT_FALSE(created->dueDateComponents());
        }
        // The file carries the zone's definition exactly when DUE names the zone. c.line is tested
        // first because it is null in the last case.
        EXPECT_EQ(l.contains(QStringLiteral("TZID:Europe/Berlin")), c.line && QByteArray(c.line).contains("TZID"));
        QFile::remove(path);
    }
}

TEST_F(StoreWriteReminders, CompletingAndUncompletingWriteTheThreePropertiesTogether) {
    writeTodo("DUE;VALUE=DATE:20240305\r\nPRIORITY:1\r\n");
    auto r = reminder(QStringLiteral("todo-1"));
    ASSERT_TRUE(r);
    // The completion time is passed in, so the COMPLETED line can be compared exactly: 08:30 UTC
    // becomes 083000Z.
    r->setCompleted(true, QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC));
    const auto done = store->saveReminder(*r);
    ASSERT_TRUE(done) << done.error().message.toStdString();
    EXPECT_TRUE(done->isCompleted());
    QStringList l = lines();
    EXPECT_TRUE(l.contains(QStringLiteral("STATUS:COMPLETED")));
    EXPECT_TRUE(l.contains(QStringLiteral("COMPLETED:20240301T083000Z")));
    EXPECT_TRUE(l.contains(QStringLiteral("PERCENT-COMPLETE:100")));
    EXPECT_TRUE(l.contains(QStringLiteral("X-THEIRS:kept")));
    EXPECT_TRUE(l.contains(QStringLiteral("PRIORITY:1")));

    r = reminder(QStringLiteral("todo-1"));
    // Going back must remove COMPLETED and PERCENT-COMPLETE and not only change STATUS; otherwise
    // the file would call the task open and finished at once.
    r->setCompleted(false);
    ASSERT_TRUE(store->saveReminder(*r));
    l = lines();
    EXPECT_TRUE(l.contains(QStringLiteral("STATUS:NEEDS-ACTION")));
    EXPECT_TRUE(l.filter(QStringLiteral("COMPLETED:")).isEmpty());
    EXPECT_TRUE(l.filter(QStringLiteral("PERCENT-COMPLETE")).isEmpty());
    EXPECT_FALSE(reminder(QStringLiteral("todo-1"))->isCompleted());
}

TEST_F(StoreWriteReminders, ARepeatingTaskMovesOnToItsNextDateInsteadOfEnding) {
    // The rule gives 5, 12 and 19 March. DUE lies one day after DTSTART and the alarm has an
    // absolute time, so neither follows by itself when the start moves.
    writeTodo("DTSTART;VALUE=DATE:20240305\r\nDUE;VALUE=DATE:20240306\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
              "EXDATE;VALUE=DATE:20240312\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;VALUE=DATE-TIME:20240306T080000Z\r\nEND:VALARM\r\n");
    auto r = reminder(QStringLiteral("todo-1"));
    ASSERT_TRUE(r);
    r->setCompleted(true);
    const auto next = store->saveReminder(*r);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isCompleted());
    QStringList l = lines();
    // 12 March is excluded: the next one is the third and last.
    EXPECT_TRUE(l.contains(QStringLiteral("DTSTART;VALUE=DATE:20240319")));
    // The start moved by 14 days, and DUE and the alarm move by the same amount, from 6 to 20
    // March.
    EXPECT_TRUE(l.contains(QStringLiteral("DUE;VALUE=DATE:20240320")));
    // The excluded 12 March still uses up one of the three, so COUNT falls by two, from 3 to 1.
    EXPECT_TRUE(l.contains(QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=1")));
    EXPECT_TRUE(l.contains(QStringLiteral("TRIGGER;VALUE=DATE-TIME:20240320T080000Z")));
    // An open task may be written with NEEDS-ACTION or without any STATUS.
    EXPECT_TRUE(l.contains(QStringLiteral("STATUS:NEEDS-ACTION")) || l.filter(QStringLiteral("STATUS")).isEmpty());
    ASSERT_TRUE(next->dueDateComponents());
    EXPECT_EQ(next->dueDateComponents()->date(), QDate(2024, 3, 20));

    // The last one is completed for good.
    r = reminder(QStringLiteral("todo-1"));
    // COUNT=1 leaves no later date to move to, so this time STATUS changes and DUE stays at 20
    // March.
    r->setCompleted(true);
    ASSERT_TRUE(store->saveReminder(*r));
    l = lines();
    EXPECT_TRUE(l.contains(QStringLiteral("STATUS:COMPLETED")));
    EXPECT_TRUE(l.contains(QStringLiteral("DUE;VALUE=DATE:20240320")));
}

TEST_F(StoreWriteReminders, ARepeatingTaskWithOnlyADueTimeMovesItsDue) {
    // There is no DTSTART, so the repetition runs from DUE. Without COUNT or UNTIL there is always
    // a next date, and the three completions lead from 29 March over 30 and 31 March to 1 April.
    writeTodo("DUE;TZID=Europe/Berlin:20240329T090000\r\nRRULE:FREQ=DAILY\r\n");
    auto r = reminder(QStringLiteral("todo-1"));
    ASSERT_TRUE(r);
    r->setCompleted(true);
    ASSERT_TRUE(store->saveReminder(*r));
    r = reminder(QStringLiteral("todo-1"));
    r->setCompleted(true);
    ASSERT_TRUE(store->saveReminder(*r));
    r = reminder(QStringLiteral("todo-1"));
    r->setCompleted(true);
    ASSERT_TRUE(store->saveReminder(*r));
    // Across the change to summer time the wall time stays.
    EXPECT_TRUE(lines().contains(QStringLiteral("DUE;TZID=Europe/Berlin:20240401T090000")));
    EXPECT_FALSE(reminder(QStringLiteral("todo-1"))->isCompleted());
}

TEST_F(StoreWriteReminders, TheStartDateFollowsTheValueTypeOfTheDueDate) {
    writeTodo("DTSTART;VALUE=DATE:20240304\r\nDUE;VALUE=DATE:20240305\r\n");
    auto r = reminder(QStringLiteral("todo-1"));
    ASSERT_TRUE(r);
    DateComponents due = DateComponents::fromDateTime(local(2024, 3, 5, 13), QTimeZone("Europe/Berlin"));
    // iCalendar requires DUE and DTSTART to have the same value type. When the due date gains a
    // time, the start gains one as well: midnight in the zone of the due date.
    r->setDueDateComponents(due);
    ASSERT_TRUE(store->saveReminder(*r));
    QStringList l = lines();
    EXPECT_TRUE(l.contains(QStringLiteral("DUE;TZID=Europe/Berlin:20240305T130000")));
    EXPECT_TRUE(l.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:20240304T000000")));

    r = reminder(QStringLiteral("todo-1"));
    // Back to a plain date, the start loses the midnight it was given and is 4 March again.
    r->setDueDateComponents(DateComponents::fromDate(QDate(2024, 3, 7)));
    ASSERT_TRUE(store->saveReminder(*r));
    l = lines();
    EXPECT_TRUE(l.contains(QStringLiteral("DUE;VALUE=DATE:20240307")));
    EXPECT_TRUE(l.contains(QStringLiteral("DTSTART;VALUE=DATE:20240304")));

    r = reminder(QStringLiteral("todo-1"));
    // Without a due date there is nothing to follow, so the start keeps the form it has.
    r->setDueDateComponents(std::nullopt);
    r->setTitle(QStringLiteral("Whenever"));
    ASSERT_TRUE(store->saveReminder(*r));
    l = lines();
    EXPECT_TRUE(l.filter(QStringLiteral("DUE")).isEmpty());
    EXPECT_TRUE(l.contains(QStringLiteral("DTSTART;VALUE=DATE:20240304")));
    EXPECT_TRUE(l.contains(QStringLiteral("SUMMARY:Whenever")));
}

TEST_F(StoreWriteReminders, PriorityKeepsTheZeroToNineScale) {
    writeTodo("PRIORITY:3\r\n");
    // The cases run on the same file one after the other, so each starts from the line the one
    // before left. 12 is above the range and is written as 9; 0 removes the line.
    for (const auto& [set, line] : std::vector<std::pair<int, const char*>>{{9, "PRIORITY:9"}, {1, "PRIORITY:1"},
                                                                            {12, "PRIORITY:9"}, {0, nullptr}}) {
        auto r = reminder(QStringLiteral("todo-1"));
        ASSERT_TRUE(r);
        r->setPriority(set);
        ASSERT_TRUE(store->saveReminder(*r));
        // Comparing the whole filtered list also catches a second PRIORITY line added next to the
        // old one.
        const QStringList p = lines().filter(QStringLiteral("PRIORITY"));
        EXPECT_EQ(p, line ? QStringList{QLatin1String(line)} : QStringList{}) << set;
    }
}

TEST_F(StoreWriteReminders, RemovingMovingAndAGoneTask) {
    writeTodo("DUE;VALUE=DATE:20240305\r\n");
    auto r = reminder(QStringLiteral("todo-1"));
    ASSERT_TRUE(r);
    // A move must not rewrite the task: the file keeps its name and its bytes, and the folder part
    // of the identifier changes.
    const QByteArray before = readStoreFile(todoPath());
    const auto moved = store->moveReminder(*r, QStringLiteral("Errands"));
    ASSERT_TRUE(moved) << moved.error().message.toStdString();
    EXPECT_EQ(moved->calendarItemIdentifier(), QStringLiteral("Errands/todo-1"));
    EXPECT_FALSE(QFileInfo::exists(todoPath()));
    EXPECT_EQ(readStoreFile(file("Errands", QStringLiteral("todo.ics"))), before);
    EXPECT_FALSE(store->moveReminder(*moved, QStringLiteral("Calendar")));  // an events calendar is no list

    ASSERT_TRUE(store->removeReminder(*moved));
    EXPECT_TRUE(icsFiles(folder("Errands")).isEmpty());
    // moved now refers to a file that is gone. Removing it again is an error, and so is saving it,
    // which must not create the file anew.
    const auto again = store->removeReminder(*moved);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, QStringLiteral("It has been deleted or changed elsewhere."));
    StoreReminder edit = *moved;
    edit.setTitle(QStringLiteral("Back from the dead?"));
    EXPECT_FALSE(store->saveReminder(edit));
    EXPECT_TRUE(icsFiles(folder("Errands")).isEmpty());
}

}  // namespace
}  // namespace quillet::test
