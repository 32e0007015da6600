// The store next to the real programs that share its format: what khal and
// todoman write reads the same here, what is written here reads the same
// there, and an edit made here keeps what the other program wrote.

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>

#include "platform/store/support/CompatTools.h"
#include "platform/store/support/WriteFixture.h"

namespace quillet::test {
namespace {

using namespace quillet::store;

class StoreCompat : public StoreWriteFixture {
protected:
    void SetUp() override {
        StoreWriteFixture::SetUp();
        // A missing program fails the test instead of skipping it, and a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(CompatTools::khalInstalled()) << "khal is part of the build dependencies";
        ASSERT_TRUE(CompatTools::todomanInstalled()) << "todoman is part of the build dependencies";
        tools.addCalendar(QStringLiteral("Calendar"), folder("Calendar"));
        tools.addCalendar(QStringLiteral("Work"), folder("Work"));
        tools.setTaskLists(folder("Reminders"));
    }

    // A failed ASSERT leaves only this helper. The failure is recorded with khal's error output,
    // but the test goes on with its next line.
    void khal(const QStringList& args) {
        const ToolRun r = tools.runKhal(args);
        ASSERT_TRUE(r.ok()) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    }
    void todoman(const QStringList& args) {
        const ToolRun r = tools.runTodoman(args);
        ASSERT_TRUE(r.ok()) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    }

    // The store's occurrences of [from, to] (days included) as khal shows them.
    QList<KhalEvent> layerList(const QDate& from, const QDate& to) {
        QList<KhalEvent> out;
        for (const StoreEvent& e : events(from, to.addDays(1))) {
            KhalEvent k;
            k.allDay = e.isAllDay();
            k.start = k.allDay ? e.start().toLocalTime().date().toString(Qt::ISODate) : tools.khalTime(e.start());
            // An all-day event of the store ends on its last day, not on the day after, so no day
            // is taken off here: a one-day event has the same date as start and end.
            k.end = k.allDay ? e.end().toLocalTime().date().toString(Qt::ISODate) : tools.khalTime(e.end());
            k.uid = e.location().uid;
            k.title = e.title();
            out.append(k);
        }
        // Lists are compared position by position, so events with the same start need a fixed
        // order, here by title. Starts are ISO text, which sorts in time order, and a bare date
        // comes before the times of that day because it is their prefix.
        std::stable_sort(out.begin(), out.end(), [](const KhalEvent& a, const KhalEvent& b) {
            return std::tie(a.start, a.title) < std::tie(b.start, b.title);
        });
        return out;
    }

    static QString describe(const QList<KhalEvent>& events) {
        QString s;
        for (const KhalEvent& e : events) s += e.start + QLatin1Char(' ') + e.end + QLatin1Char(' ') + e.title + QLatin1Char('\n');
        return s;
    }

    void expectSameAsKhal(const QDate& from, const QDate& to) {
        const QList<KhalEvent> theirs = tools.khalList(from, to);
        const QList<KhalEvent> ours = layerList(from, to);
        EXPECT_EQ(ours, theirs) << "ours:\n" << describe(ours).toStdString() << "khal:\n" << describe(theirs).toStdString();
    }

    // The zone must agree with the Berlin zone the tests use for expected due times, or floating
    // and date-only tasks would be off.
    CompatTools tools{QStringLiteral("Europe/Berlin")};
};

TEST_F(StoreCompat, EventsThatKhalCreatedReadWithTheOccurrencesKhalLists) {
    khal({"new", "2024-03-05", "10:00", "11:00", "Standup"});
    khal({"new", "2024-03-08", "Holiday"});
    khal({"new", "2024-03-06", "2024-03-07", "Offsite"});
    khal({"new", "2024-03-09", "22:00", "2024-03-10", "02:00", "Overnight"});
    // On this day 09:00 in New York is 14:00 UTC and 15:00 in Berlin, so reading the time without
    // its zone would list it six hours early.
    khal({"new", "2024-03-05", "09:00", "10:00", "America/New_York", "Call with New York"});
    khal({"new", "-a", "Work", "-r", "weekly", "-u", "2024-04-08", "2024-03-04", "14:00", "15:00", "Weekly review"});
    khal({"new", "-r", "daily", "-u", "2024-03-29", "2024-03-27", "07:00", "07:30", "Daily"});
    khal({"import", "--batch", "-a", "Work", QUILLET_FIXTURES_DIR "/store-write/weekly-count-exdate.ics"});
    // Seven events from khal new and one import: a repeating event is one file, however many
    // occurrences it has.
    EXPECT_EQ(icsFiles(folder("Calendar")).size() + icsFiles(folder("Work")).size(), 8);

    const QList<KhalEvent> listed = tools.khalList(QDate(2024, 3, 1), QDate(2024, 4, 30));
    // khal's --until ends a series before the until day itself: 5 weekly
    // and 2 daily occurrences.
    EXPECT_EQ(listed.size(), 17);
    expectSameAsKhal(QDate(2024, 3, 1), QDate(2024, 4, 30));
    // The counted series has its gap and ends after its sixth occurrence.
    const auto counted = std::count_if(listed.begin(), listed.end(),
                                       [](const KhalEvent& e) { return e.title == QLatin1String("Counted with a gap"); });
    // COUNT includes the date that EXDATE takes out, so six minus one are left and no seventh is
    // added to make up for it.
    EXPECT_EQ(counted, 5);
}

TEST_F(StoreCompat, EventsWrittenHereListTheSameInKhalIncludingASplitSeries) {
    auto make = [&](const QString& title, const QDateTime& start, const QDateTime& end, bool allDay,
                    std::optional<QTimeZone> zone, std::vector<RecurrenceRule> rules = {}) {
        StoreEvent draft = EventStore::newEvent();
        draft.setTitle(title);
        draft.setAllDay(allDay);
        draft.setTimeZone(zone);
        draft.setStart(start);
        draft.setEnd(end);
        if (!rules.empty()) draft.setRecurrenceRules(rules);
        const auto created = store->createEvent(draft);
        // Not an ASSERT, since the lambda returns a value. After a failure it hands back an empty
        // event and the test goes on.
        EXPECT_TRUE(created) << title.toStdString();
        return created ? *created : StoreEvent();
    };
    // The instant is given in UTC, kept in New York time and listed in Berlin time: 15:00, 10:00
    // and 16:00 for the same start.
    make(QStringLiteral("Zoned"), QDateTime(QDate(2024, 3, 5), QTime(15, 0), Qt::UTC),
         QDateTime(QDate(2024, 3, 5), QTime(16, 0), Qt::UTC), false, QTimeZone("America/New_York"));
    make(QStringLiteral("Floating"), local(2024, 3, 6, 8), local(2024, 3, 6, 9), false, std::nullopt);
    make(QStringLiteral("Trip"), local(2024, 3, 7), local(2024, 3, 9), true, std::nullopt);
    RecurrenceRule weekly;
    weekly.frequency = RecurrenceRule::Frequency::Weekly;
    weekly.recurrenceEnd = RecurrenceEnd{8, {}, false};
    make(QStringLiteral("Planning"), local(2024, 3, 4, 10), local(2024, 3, 4, 11), false, QTimeZone("Europe/Berlin"),
         {weekly});
    RecurrenceRule daily;
    daily.frequency = RecurrenceRule::Frequency::Daily;
    daily.recurrenceEnd = RecurrenceEnd{6, {}, false};
    make(QStringLiteral("Bins"), local(2024, 3, 11), local(2024, 3, 11), true, std::nullopt, {daily});

    // A changed occurrence, a removed one, and a split from the fourth on.
    auto second = occurrenceOn(QDate(2024, 3, 11));
    ASSERT_TRUE(second);
    // Bins also has an occurrence on 11 March, so the day alone does not settle which event
    // occurrenceOn returns. The title does.
    for (auto e : events(QDate(2024, 3, 11), QDate(2024, 3, 12))) {
        if (e.title() == QLatin1String("Planning")) second = e;
    }
    second->setStart(local(2024, 3, 11, 12));
    second->setEnd(local(2024, 3, 11, 13, 30));
    second->setTitle(QStringLiteral("Planning (moved)"));
    ASSERT_TRUE(store->saveEvent(*second, Span::ThisEvent));
    // Bins runs from 11 to 16 March, so on the 18th and the 25th Planning is the one event and no
    // title needs checking.
    auto third = occurrenceOn(QDate(2024, 3, 18));
    ASSERT_TRUE(third);
    ASSERT_TRUE(store->removeEvent(*third, Span::ThisEvent));
    auto fourth = occurrenceOn(QDate(2024, 3, 25));
    ASSERT_TRUE(fourth);
    fourth->setTitle(QStringLiteral("Planning v2"));
    ASSERT_TRUE(store->saveEvent(*fourth, Span::FutureEvents));
    auto bins = occurrenceOn(QDate(2024, 3, 14));
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->title(), QStringLiteral("Bins"));
    bins->setTitle(QStringLiteral("Bins, late"));
    ASSERT_TRUE(store->saveEvent(*bins, Span::FutureEvents));

    // The window runs well past 22 April on purpose: a split part that kept the full count of 8
    // from 25 March would go on to 13 May and show up here.
    const QList<KhalEvent> listed = tools.khalList(QDate(2024, 3, 1), QDate(2024, 5, 31));
    expectSameAsKhal(QDate(2024, 3, 1), QDate(2024, 5, 31));
    QStringList planning;
    for (const KhalEvent& e : listed) {
        if (e.title.startsWith(QLatin1String("Planning"))) planning << e.start + QLatin1Char(' ') + e.title;
    }
    // Eight weekly dates run from 4 March to 22 April. The first three stay with the old series,
    // one of them moved and one removed, and the split takes the other five, so seven are listed.
    EXPECT_EQ(planning, (QStringList{"2024-03-04T10:00 Planning", "2024-03-11T12:00 Planning (moved)",
                                     "2024-03-25T10:00 Planning v2", "2024-04-01T10:00 Planning v2",
                                     "2024-04-08T10:00 Planning v2", "2024-04-15T10:00 Planning v2",
                                     "2024-04-22T10:00 Planning v2"}));
    const auto late = std::count_if(listed.begin(), listed.end(),
                                    [](const KhalEvent& e) { return e.title == QLatin1String("Bins, late"); });
    // Six days from 11 March end on the 16th, so the split on the 14th leaves three for the new
    // title.
    EXPECT_EQ(late, 3);
}

TEST_F(StoreCompat, RemindersWrittenHereListTheSameInTodoman) {
    struct Made {
        QString title;
        std::optional<DateComponents> due;
        int priority;
    };
    DateComponents zoned = DateComponents::fromDateTime(local(2024, 3, 5, 13, 5), QTimeZone("America/New_York"));
    DateComponents floating = DateComponents::fromDateTime(local(2024, 3, 6, 9), std::nullopt);
    // Cleared by hand so that the due has no zone, whatever fromDateTime fills in when it is given
    // none.
    floating.timeZone.reset();
    const Made made[] = {
        {QStringLiteral("Call the bank"), zoned, 1},
        {QStringLiteral("Water plants"), floating, 5},
        {QStringLiteral("Pay rent"), DateComponents::fromDate(QDate(2024, 3, 7)), 9},
        {QStringLiteral("Someday"), std::nullopt, 0},
        {QStringLiteral("Done already"), DateComponents::fromDate(QDate(2024, 3, 1)), 0},
    };
    for (const Made& m : made) {
        StoreReminder draft = EventStore::newReminder();
        draft.setTitle(m.title);
        draft.setDueDateComponents(m.due);
        draft.setPriority(m.priority);
        auto created = store->createReminder(draft);
        ASSERT_TRUE(created);
        if (m.title == QLatin1String("Done already")) {
            // Completed in a second save, so this goes through the path for changing a stored
            // reminder, not through creation.
            created->setCompleted(true);
            ASSERT_TRUE(store->saveReminder(*created));
        }
    }

    QList<TodoEntry> expected;
    for (const Made& m : made) {
        if (m.title == QLatin1String("Done already")) continue;
        TodoEntry e;
        e.summary = m.title;
        e.list = QStringLiteral("Reminders");
        if (m.due) e.due = m.due->toDateTime(QTimeZone("Europe/Berlin")).toSecsSinceEpoch();
        e.priority = m.priority;
        expected.append(e);
    }
    // Equality depends on the order, and the summaries differ from each other, so sorting by them
    // gives exactly one order.
    std::sort(expected.begin(), expected.end(), [](const TodoEntry& a, const TodoEntry& b) { return a.summary < b.summary; });
    EXPECT_EQ(tools.todomanList(), expected);

    const QList<TodoEntry> all = tools.todomanList({QStringLiteral("--status"), QStringLiteral("ANY")});
    const auto done = std::find_if(all.begin(), all.end(), [](const TodoEntry& e) { return e.summary == QLatin1String("Done already"); });
    ASSERT_NE(done, all.end());
    EXPECT_TRUE(done->completed);
    // Only setCompleted was called above, so the 100 percent has to come from it.
    EXPECT_EQ(done->percent, 100);
}

// Lines of `after` that differ from those of `before`, in both directions.
QStringList changedLines(const QByteArray& before, const QByteArray& after) {
    // Looks only at whether a line occurs on the other side, so a line that moved or was repeated
    // does not show. A changed value gives two entries, the removed line in the first part of the
    // list and the added one in the second.
    const QStringList a = icsLines(before);
    const QStringList b = icsLines(after);
    QStringList out;
    for (const QString& l : a) {
        if (!b.contains(l)) out << QStringLiteral("- ") + l;
    }
    for (const QString& l : b) {
        if (!a.contains(l)) out << QStringLiteral("+ ") + l;
    }
    return out;
}

TEST_F(StoreCompat, AnEventKhalWroteKeepsEverythingAnEditHereDidNotChange) {
    khal({"new", "-l", "Room 4", "-g", "work,planning", "-m", "15m", "--url", "https://example.com/meet", "2024-03-05",
          "10:00", "11:00", "Review", "::", "Bring the figures"});
    const QStringList files = icsFiles(folder("Calendar"));
    ASSERT_EQ(files.size(), 1);
    const QString path = file("Calendar", files.first());
    // Read before the save, which changes this same file.
    const QByteArray before = readStoreFile(path);

    auto event = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->locationText(), QStringLiteral("Room 4"));
    event->setTitle(QStringLiteral("Quarterly review"));
    ASSERT_TRUE(store->saveEvent(*event, Span::ThisEvent));

    const QByteArray after = readStoreFile(path);
    QStringList diff = changedLines(before, after);
    diff.erase(std::remove_if(diff.begin(), diff.end(),
                              [](const QString& l) { return l.contains(QLatin1String("DTSTAMP")); }),
               diff.end());
    // LAST-MODIFIED appears only as an addition because khal wrote none, and its time is a fixed
    // one. A location, category, alarm or URL lost in the edit would show as a further "- " line.
    EXPECT_EQ(diff, (QStringList{"- SUMMARY:Review", "+ SUMMARY:Quarterly review",
                                 "+ LAST-MODIFIED:20240301T120000Z"}));
    // The order of what stayed is the order khal wrote.
    QStringList kept = icsLines(after);
    kept.removeIf([](const QString& l) {
        return l.startsWith(QLatin1String("SUMMARY")) || l.startsWith(QLatin1String("DTSTAMP")) ||
               l.startsWith(QLatin1String("LAST-MODIFIED"));
    });
    QStringList original = icsLines(before);
    // LAST-MODIFIED is not filtered on this side: if khal began to write one, the comparison would
    // fail and the expected diff would need a new look.
    original.removeIf([](const QString& l) {
        return l.startsWith(QLatin1String("SUMMARY")) || l.startsWith(QLatin1String("DTSTAMP"));
    });
    EXPECT_EQ(kept, original);

    const QList<KhalEvent> listed = tools.khalList(QDate(2024, 3, 5), QDate(2024, 3, 5));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].title, QStringLiteral("Quarterly review"));
    EXPECT_EQ(listed[0].start, QStringLiteral("2024-03-05T10:00"));
}

TEST_F(StoreCompat, ATaskTodomanWroteKeepsEverythingCompletingItHereDidNotChange) {
    todoman({"new", "-l", "Reminders", "-d", "2024-03-05 13:00", "--priority", "high", "--location", "Bank",
             "Pay the bill"});
    const QStringList files = icsFiles(folder("Reminders"));
    ASSERT_EQ(files.size(), 1);
    const QString path = file("Reminders", files.first());
    const QByteArray before = readStoreFile(path);

    store->reset();
    ReminderQuery all;
    all.incompleteOnly = false;
    auto reminders = store->reminders(all);
    ASSERT_EQ(reminders.size(), 1u);
    StoreReminder r = reminders.front();
    EXPECT_EQ(r.title(), QStringLiteral("Pay the bill"));
    // The completion time is passed in, which makes the COMPLETED line below predictable: 12:00
    // UTC on 1 March.
    r.setCompleted(true, QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC));
    ASSERT_TRUE(store->saveReminder(r));

    QStringList diff = changedLines(before, readStoreFile(path));
    diff.erase(std::remove_if(diff.begin(), diff.end(),
                              [](const QString& l) {
                                  return l.contains(QLatin1String("DTSTAMP")) || l.contains(QLatin1String("LAST-MODIFIED"));
                              }),
               diff.end());
    // Sorting makes the check independent of where the store puts new properties. It also puts
    // additions first, since "+" sorts before "-", the reverse of what changedLines gives.
    std::sort(diff.begin(), diff.end());
    EXPECT_EQ(diff, (QStringList{"+ COMPLETED:20240301T120000Z", "+ PERCENT-COMPLETE:100", "+ STATUS:COMPLETED",
                                 "- STATUS:NEEDS-ACTION"}));
    EXPECT_TRUE(tools.todomanList().isEmpty());
    const QList<TodoEntry> any = tools.todomanList({QStringLiteral("--status"), QStringLiteral("ANY")});
    ASSERT_EQ(any.size(), 1);
    EXPECT_TRUE(any[0].completed);
    EXPECT_EQ(any[0].summary, QStringLiteral("Pay the bill"));
}

}  // namespace
}  // namespace quillet::test
