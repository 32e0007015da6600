// Saving editor fields through the calendar store on a real folder: at once
// when no series end is needed, after a series-end search when future
// events of a counted series move, and never when the store changed while
// the search ran. Each save is read back by the store and by khal.

#include "calendar/CalendarStore.h"

#include "calendar/CalendarWriteFixture.h"
#include "platform/store/EventStore.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::berlin;
using test::KhalEvent;
using test::kHome;
using test::kSubscribed;
using test::kWork;

// Khal's starts are plain text in Berlin time, so a time is converted to that zone before it is
// formatted the same way. Anything finer than a minute is dropped.
QString khalTime(const QDateTime& t) { return t.toTimeZone(QTimeZone("Europe/Berlin")).toString(QStringLiteral("yyyy-MM-ddTHH:mm")); }

// Khal's starts of `count` occurrences `stepDays` apart from `first`.
QStringList everyDays(const QDateTime& first, int count, int stepDays) {
    // Whole days are added instead of multiples of 24 hours, so the clock time stays the same
    // across 29 March: a series at 09:00 remains at 09:00.
    QStringList out;
    for (int i = 0; i < count; ++i) out << khalTime(first.addDays(qint64(i) * stepDays));
    return out;
}

// Every test follows the same path: seed the folder, make the store, open an occurrence, change
// the fields, save, and compare the files or khal's list. The answer of a save lands in `result`,
// and whether it is already there when save returns tells if a search was needed.
class EditSaveTest : public test::CalendarWriteFixture {
protected:
    // Ten Tuesdays from 3 March 2026 (the last on 5 May), 09:00 in Berlin.
    void writeCounted() {
        // The end is given by a count, not a date. That is what makes moving its future events
        // need a search: the date of the last occurrence has to be found first.
        writeSeries(kWork, QStringLiteral("standup"), berlin(2026, 3, 3, 9), QStringLiteral("FREQ=WEEKLY;COUNT=10"));
    }

    // `event` says which occurrence is edited, `original` holds the fields as the editor read
    // them, and `fields` is what the test changes. saveEdit receives both sets, so the difference
    // between them is the edit.
    struct Edit {
        AgendaEvent event;
        EventFields original;
        EventFields fields;
    };

    // The editor opening on an occurrence.
    Edit open(CalendarStore& store, const QString& collection, const QString& uid, const QDateTime& start) {
        Edit edit;
        edit.event = agendaOf(collection, uid, start);
        const std::optional<store::StoreEvent> found = store.ekEvent(edit.event);
        // A fatal assertion cannot be used in a function that returns a value, so a missing event
        // is noted here and the edit comes back with default fields.
        EXPECT_TRUE(found.has_value());
        if (found) edit.original = EventFields::fromStore(*found, store.calendar());
        edit.fields = edit.original;
        return edit;
    }

    // Start and end move together, which keeps the length of the event.
    static void moveByDays(EventFields& fields, int days) {
        fields.start = fields.start.addDays(days);
        fields.end = fields.end.addDays(days);
    }

    // Starts the save; `result` is set when it is done.
    void save(CalendarStore& store, const Edit& edit, store::Span span, const CancelFlag& cancel = {}) {
        // The old answer must go first; otherwise finished() would succeed at once on the result
        // of an earlier save. The callback writes into this fixture, so a test that starts a
        // search has to wait for its end before it returns.
        result.reset();
        store.saveEdit(edit.fields, edit.original, edit.event, span,
                       [this](CalendarResult<AgendaEvent> r) { result = std::move(r); }, cancel);
    }

    bool finished() { return test::waitFor([this] { return result.has_value(); }); }

    // Empty both while a save is running and after one that succeeded, so it can be attached to
    // any assertion.
    QString failureText() const {
        if (!result || result->has_value()) return {};
        return errorDescription(result->error());
    }

    std::optional<CalendarResult<AgendaEvent>> result;
};

TEST_F(EditSaveTest, ChangingTheTitleOfOneOccurrenceSavesAtOnce) {
    QUILLET_REQUIRE_KHAL();
    writeCounted();
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 17, 9));
    edit.fields.title = QStringLiteral("Standup in room 4");
    save(store, edit, store::Span::ThisEvent);
    ASSERT_TRUE(result.has_value()) << "no search: saved before saveEdit returned";
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    EXPECT_EQ((*result)->title(), u"Standup in room 4");
    EXPECT_EQ((*result)->start, berlin(2026, 3, 17, 9));
    // The changed occurrence is stored as an exception inside the series' own item, marked by
    // RECURRENCE-ID. No second file and no split is needed for one occurrence.
    EXPECT_TRUE(test::itemText(folder, kWork, QStringLiteral("standup.ics")).contains(QStringLiteral("RECURRENCE-ID")));

    const QList<KhalEvent> listed = khal();
    // Still ten events: the exception replaces the rule's occurrence on the 17th. If it were not
    // tied to it, khal would list eleven.
    ASSERT_EQ(listed.size(), 10);
    for (const KhalEvent& e : listed) {
        EXPECT_EQ(e.title, e.start == u"2026-03-17T09:00" ? u"Standup in room 4" : u"Standup") << e.start.toStdString();
    }
}

TEST_F(EditSaveTest, FutureEventsOfACountedSeriesMovedTwoDaysKeepTheirDistanceToTheEnd) {
    QUILLET_REQUIRE_KHAL();
    writeCounted();
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    // The 24th is the fourth Tuesday; two days on is Thursday the 26th. The move affects seven of
    // the ten occurrences.
    moveByDays(edit.fields, 2);
    save(store, edit, store::Span::FutureEvents);
    EXPECT_FALSE(result.has_value()) << "the series end is searched first";
    ASSERT_TRUE(finished());
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    // The first star opens the optional, the second the store's result; both were asserted just
    // above.
    const AgendaEvent saved = **result;
    EXPECT_EQ(saved.start, berlin(2026, 3, 26, 9));
    EXPECT_NE(saved.eventIdentifier(), edit.event.eventIdentifier()) << "the series split";

    // The old series ends before the 24th; the new one, on Thursdays, ends
    // six weeks after its start as the old one did after the 24th.
    const QList<KhalEvent> listed = khal();
    // Three Tuesdays remain, 3, 10 and 17 March, followed by seven Thursdays from 26 March to 7
    // May, ten in all as before.
    QStringList expected = everyDays(berlin(2026, 3, 3, 9), 3, 7);
    expected += everyDays(berlin(2026, 3, 26, 9), 7, 7);
    EXPECT_EQ(starts(listed), expected);
    const QString uid = saved.eventIdentifier().section(u'/', 1);
    for (const KhalEvent& e : listed) {
        // Khal's times run from year to minute, so comparing them as text orders them by time.
        // Everything before the 24th must keep the old uid, the rest must carry the new one.
        EXPECT_EQ(e.uid, e.start < QStringLiteral("2026-03-24") ? QStringLiteral("standup") : uid) << e.start.toStdString();
        EXPECT_EQ(e.end, khalTime(QDateTime::fromString(e.start, QStringLiteral("yyyy-MM-ddTHH:mm")).addSecs(3600)));
    }
    connection->reset();
    const std::optional<store::StoreEvent> newSeries = connection->event(saved.eventIdentifier());
    ASSERT_TRUE(newSeries && newSeries->hasRecurrenceRules());
    const std::optional<store::RecurrenceEnd> end = newSeries->recurrenceRules().front().recurrenceEnd;
    ASSERT_TRUE(end);
    // The new series ends by date, so its count is zero. The old end on 5 May lay six weeks after
    // the 24th; six weeks after 26 March is 7 May, taken to the last second of that day so that
    // its 09:00 occurrence is included.
    EXPECT_EQ(end->occurrenceCount, 0);
    EXPECT_EQ(end->endDate, berlin(2026, 5, 7, 23, 59, 59));
}

TEST_F(EditSaveTest, AMovedDailySeriesEndsOnTheDayItsDistanceGives) {
    QUILLET_REQUIRE_KHAL();
    // Ten days from 20 March; from the fourth on, two days later. The new
    // series ends six days after its start, as the old one did after the
    // fourth: the end that the fields chose, not one moved with the start.
    writeSeries(kWork, QStringLiteral("daily"), berlin(2026, 3, 20, 9), QStringLiteral("FREQ=DAILY;COUNT=10"));
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("daily"), berlin(2026, 3, 23, 9));
    moveByDays(edit.fields, 2);
    save(store, edit, store::Span::FutureEvents);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    // The old series would have ended on 29 March, six days after the 23rd. Six days after the
    // 25th is the 31st, giving seven days. An end shifted by the two days once more would add 1
    // and 2 April to the list.
    EXPECT_EQ(starts(khal()), everyDays(berlin(2026, 3, 20, 9), 3, 1) + everyDays(berlin(2026, 3, 25, 9), 7, 1));
}

TEST_F(EditSaveTest, ARewriteAcrossMonthEnds) {
    QUILLET_REQUIRE_KHAL();
    // Monthly on the 31st, six times: months without a 31st are skipped, so
    // the last is 31 October.
    writeSeries(kWork, QStringLiteral("close"), berlin(2026, 1, 31, 9), QStringLiteral("FREQ=MONTHLY;COUNT=6"));
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("close"), berlin(2026, 3, 31, 9));
    // The rewrite works on the repetition the editor recognised, so the rule must first have been
    // read as plain monthly.
    ASSERT_EQ(edit.original.repetition, Repetition::monthly);
    moveByDays(edit.fields, 1);  // the 1st of the month from April on
    save(store, edit, store::Span::FutureEvents);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    // Seven months after 31 March was the end; seven months after 1 April is now.
    QStringList expected{khalTime(berlin(2026, 1, 31, 9))};
    // The old series ran on 31 January, March, May, July, August and October. The new one has a
    // 1st in every month from April to November: eight occurrences where five were left. The
    // distance to the end is kept, not the count.
    for (int month = 4; month <= 11; ++month) expected << khalTime(berlin(2026, month, 1, 9));
    // The usual range of March to May would cut off both ends, so the whole year is listed.
    EXPECT_EQ(starts(khal({}, QDate(2026, 1, 1), QDate(2026, 12, 31))), expected);
}

TEST_F(EditSaveTest, ARewriteFromTheTwentyNinthOfFebruary) {
    QUILLET_REQUIRE_KHAL();
    // Every year on 29 February, three times: 2024, 2028, 2032.
    writeSeries(kWork, QStringLiteral("leap"), berlin(2024, 2, 29, 9), QStringLiteral("FREQ=YEARLY;COUNT=3"));
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("leap"), berlin(2028, 2, 29, 9));
    ASSERT_EQ(edit.original.repetition, Repetition::yearly);
    moveByDays(edit.fields, 1);  // 1 March
    save(store, edit, store::Span::FutureEvents);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    QStringList expected{khalTime(berlin(2024, 2, 29, 9))};
    // From 2028 to 2032 is four years, and every year has a 1 March, so two leap days become five
    // occurrences. The listing runs on to 2034 to show that nothing follows 2032.
    for (int year = 2028; year <= 2032; ++year) expected << khalTime(berlin(year, 3, 1, 9));
    EXPECT_EQ(starts(khal({}, QDate(2024, 1, 1), QDate(2034, 12, 31))), expected);
}

TEST_F(EditSaveTest, AChangeWrittenElsewhereDuringTheSearchStopsTheSave) {
    writeCounted();
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    moveByDays(edit.fields, 2);
    {
        // The hold keeps the search from finishing until open() is called. Waiting until it has
        // taken effect removes the race in which the search ends before the other program writes.
        test::ReaderHold hold(store.reader());
        ASSERT_TRUE(hold.waitUntilHeld());
        const qint64 generation = store.storeGeneration();
        save(store, edit, store::Span::FutureEvents);
        // Another program adds an event while the search waits.
        folder.writeEvent(kHome, {QStringLiteral("review"), QStringLiteral("Review"), berlin(2026, 3, 25, 14),
                                  berlin(2026, 3, 25, 15)});
        // The save notices the foreign event through the store's generation, so the search may not
        // go on until that number has risen. The event is in another calendar and unrelated to the
        // series, yet it stops the save all the same.
        ASSERT_TRUE(test::waitFor([&] { return store.storeGeneration() > generation; }));
        EXPECT_FALSE(result.has_value());
        // Taken after the other program's write, so a later difference can come from the save
        // alone.
        const QMap<QString, QByteArray> before = test::filesOf(folder.root());
        hold.open();
        ASSERT_TRUE(finished());
        EXPECT_EQ(failureText(), u"Other changes arrived while saving. Try again.");
        // A write started late would otherwise slip past the comparison, so the test gives it a
        // moment to appear.
        test::settle(100);
        EXPECT_EQ(test::filesOf(folder.root()), before) << "nothing was written";
    }
    // A new attempt starts over and saves.
    edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    moveByDays(edit.fields, 2);
    save(store, edit, store::Span::FutureEvents);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(result->has_value()) << failureText().toStdString();
    EXPECT_EQ((*result)->start, berlin(2026, 3, 26, 9));
}

TEST_F(EditSaveTest, ASeriesChangedDuringTheSearchIsNotWrittenOver) {
    writeCounted();
    // A connection that hears of no change: only the fresh snapshot can
    // tell that the series changed.
    CalendarStore& store = makeStore(false);
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    moveByDays(edit.fields, 2);
    test::ReaderHold hold(store.reader());
    ASSERT_TRUE(hold.waitUntilHeld());
    save(store, edit, store::Span::FutureEvents);
    // Start and rule are the same as before; the text after the line break adds a LAST-MODIFIED
    // property. Even a change that moves no occurrence must count, as saving would overwrite what
    // the other program stored.
    writeSeries(kWork, QStringLiteral("standup"), berlin(2026, 3, 3, 9),
                QStringLiteral("FREQ=WEEKLY;COUNT=10\r\nLAST-MODIFIED:20260309T120000Z"));
    connection->reset();
    const QMap<QString, QByteArray> before = test::filesOf(folder.root());
    hold.open();
    ASSERT_TRUE(finished());
    // The message differs from the one in the test before: there something in the store had
    // changed, here the edited event itself.
    EXPECT_EQ(failureText(), u"It has been deleted or changed elsewhere.");
    EXPECT_EQ(test::filesOf(folder.root()), before);
}

TEST_F(EditSaveTest, AnEventDeletedElsewhereFailsBeforeAnyWrite) {
    writeCounted();
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    edit.fields.title = QStringLiteral("Renamed");
    // The editor is already open when the file disappears. The title of one occurrence needs no
    // search, so the failure must be there when save returns.
    folder.remove(kWork, QStringLiteral("standup"));
    connection->reset();
    const QMap<QString, QByteArray> before = test::filesOf(folder.root());
    save(store, edit, store::Span::ThisEvent);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(failureText(), u"It has been deleted or changed elsewhere.");
    EXPECT_EQ(test::filesOf(folder.root()), before) << "nothing recreated";
}

TEST_F(EditSaveTest, MovingAnEventToAnotherCalendar) {
    QUILLET_REQUIRE_KHAL();
    folder.writeEvent(kWork, {QStringLiteral("review"), QStringLiteral("Review"), berlin(2026, 3, 12, 14),
                              berlin(2026, 3, 12, 15)});
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("review"), berlin(2026, 3, 12, 14));
    // The target is checked before the event is touched. If it were taken out of "Work" first, a
    // refused target would lose it.
    edit.fields.calendarID = kSubscribed;
    save(store, edit, store::Span::ThisEvent);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(failureText(), u"The chosen calendar or list is no longer available.");
    EXPECT_EQ(starts(khal({QStringLiteral("work")})), QStringList{QStringLiteral("2026-03-12T14:00")}) << "not moved";

    // The same edit can be saved again because the refused attempt changed nothing; its original
    // fields still match the store.
    edit.fields.calendarID = kHome;
    save(store, edit, store::Span::ThisEvent);
    ASSERT_TRUE(result.has_value() && result->has_value()) << failureText().toStdString();
    EXPECT_EQ((*result)->calendarID(), kHome);
    EXPECT_TRUE(khal({QStringLiteral("work")}).isEmpty());
    const QList<KhalEvent> home = khal({QStringLiteral("home")});
    ASSERT_EQ(home.size(), 1);
    // The uid is still "review", so the event was moved with its identity and not replaced by a
    // new one. The empty list for "Work" shows that it was not left there as well.
    EXPECT_EQ(home.front(), (KhalEvent{QStringLiteral("2026-03-12T14:00"), QStringLiteral("2026-03-12T15:00"), false,
                                       QStringLiteral("review"), QStringLiteral("Review")}));
}

TEST_F(EditSaveTest, ACancelledSaveWritesNothing) {
    writeCounted();
    CalendarStore& store = makeStore();
    Edit edit = open(store, kWork, QStringLiteral("standup"), berlin(2026, 3, 24, 9));
    moveByDays(edit.fields, 2);
    const QMap<QString, QByteArray> before = test::filesOf(folder.root());

    CancelFlag early;
    // Although this edit needs a search, a flag that is already set ends the save before saveEdit
    // returns. The callback still runs, with a cancellation error, so a caller never waits in
    // vain.
    early.cancel();
    save(store, edit, store::Span::FutureEvents, early);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(std::holds_alternative<CancellationError>(result->error()));

    CancelFlag during;
    {
        test::ReaderHold hold(store.reader());
        ASSERT_TRUE(hold.waitUntilHeld());
        save(store, edit, store::Span::FutureEvents, during);
        // Cancelled while the reader is held, so the search cannot have ended yet. Leaving the
        // block lets the reader go on, and the flag must still be looked at after the search and
        // before the write.
        during.cancel();
    }
    ASSERT_TRUE(finished());
    EXPECT_TRUE(std::holds_alternative<CancellationError>(result->error()));
    test::settle(50);
    EXPECT_EQ(test::filesOf(folder.root()), before);
}

TEST_F(EditSaveTest, WhichSavesNeedASearch) {
    writeCounted();
    writeSeries(kWork, QStringLiteral("endless"), berlin(2026, 3, 3, 9), QStringLiteral("FREQ=WEEKLY"));
    CalendarStore& store = makeStore();
    // Opens a fresh edit for every question and saves nothing, so the answers do not depend on
    // their order. The outer level of the result says whether the question could be answered, the
    // inner one whether there is a search to run.
    const auto needsSearch = [&](const QString& uid, const QDateTime& start, store::Span span,
                                 const std::function<void(EventFields&)>& change) {
        Edit edit = open(store, kWork, uid, start);
        change(edit.fields);
        const std::optional<store::StoreEvent> event = store.ekEvent(edit.event);
        const auto search = store.seriesEndSearch(edit.fields, edit.original, *event, span);
        EXPECT_TRUE(search.has_value());
        return search.has_value() && search->has_value();
    };
    const auto twoDays = [](EventFields& f) { moveByDays(f, 2); };
    // An hour later on the same date, in contrast to `twoDays`.
    const auto sameDay = [](EventFields& f) { f.start = f.start.addSecs(3600); f.end = f.end.addSecs(3600); };
    const auto daily = [](EventFields& f) { f.repetition = Repetition::daily; };
    const auto never = [](EventFields& f) { f.repetition = Repetition::never; };
    const QString counted = QStringLiteral("standup");
    const QDateTime fourth = berlin(2026, 3, 24, 9);

    // A search is needed when a counted series is split after its start and its days shift, be it
    // through a new date or a new rule. One occurrence leaves the series end alone, a change of
    // hour leaves the days as they are, and an event that stops repeating has no end to find.
    EXPECT_TRUE(needsSearch(counted, fourth, store::Span::FutureEvents, twoDays));
    EXPECT_TRUE(needsSearch(counted, fourth, store::Span::FutureEvents, daily));
    EXPECT_FALSE(needsSearch(counted, fourth, store::Span::ThisEvent, twoDays));
    EXPECT_FALSE(needsSearch(counted, fourth, store::Span::FutureEvents, sameDay));
    EXPECT_FALSE(needsSearch(counted, fourth, store::Span::FutureEvents, never));
    // From the first occurrence on, the edit covers the whole series, so no earlier part is left
    // behind to split from.
    EXPECT_FALSE(needsSearch(counted, berlin(2026, 3, 3, 9), store::Span::FutureEvents, twoDays)) << "the first";
    // This rule has no count, so there is no last occurrence to look for, although the edit is the
    // same one that needs a search above.
    EXPECT_FALSE(needsSearch(QStringLiteral("endless"), fourth, store::Span::FutureEvents, twoDays));
}

}  // namespace
}  // namespace quillet
