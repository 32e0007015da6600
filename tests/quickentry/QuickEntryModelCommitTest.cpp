// The adding side of the quick-entry model: commit, the reuse of the
// previewed draft, confirmation, undo and redo, on a real store folder.

#include "quickentry/QuickEntryModelTestFixture.h"

#include "support/TestEnvironment.h"

namespace quillet::test {
namespace {

using model::FakeModelBackend;
using Confirmation = QuickEntryModel::Confirmation;

// ---- adding ---------------------------------------------------------------------------------

TEST_F(QuickEntryModelTest, ReturnAddsThePreviewedEvent) {
    // The log capture and the spy are set up before the addition, since they see only what happens
    // after they exist.
    LogCapture log;
    QSignalSpy committed(model.get(), &QuickEntryModel::committed);
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->kind, EventDraft::Kind::event);
    EXPECT_EQ(added->title, QStringLiteral("Lunch"));
    EXPECT_EQ(added->start, berlin(2026, 3, 13, 13));
    EXPECT_FALSE(added->isAllDay);
    EXPECT_FALSE(added->listTitle);
    EXPECT_FALSE(added->hasDueDate);
    ASSERT_TRUE(added->agendaEventID);
    // The agenda's identifier is built from the stored event and its start, so the confirmation
    // can point at the new row without a search.
    EXPECT_EQ(*added->agendaEventID, AgendaEvent::occurrenceId(added->eventIdentifier, added->start));

    const std::optional<store::StoreEvent> onDisk = eventOnDisk(added->eventIdentifier);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->title(), QStringLiteral("Lunch"));
    EXPECT_EQ(onDisk->start(), berlin(2026, 3, 13, 13));
    // The line gives no end, so the event gets the default length of one hour.
    EXPECT_EQ(onDisk->end(), berlin(2026, 3, 13, 14));
    EXPECT_EQ(onDisk->calendarIdentifier(), kCalendar) << "the default calendar";
    EXPECT_TRUE(onDisk->alarms().empty());

    // The same confirmation is given in four ways: as the commit's result, as the model's state,
    // as the signal's argument and as a property read through QVariant. The checks below hold all
    // of them to the same value.
    EXPECT_EQ(model->confirmation(), added);
    EXPECT_EQ(model->text(), QString());
    EXPECT_FALSE(model->draft());
    EXPECT_FALSE(model->isCommitting());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->announcer()->announcements(), QStringList{QStringLiteral("Added Lunch")});
    EXPECT_TRUE(log.contains(QStringLiteral("Added event ") + added->eventIdentifier)) << "kind and identifier are public";
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).value<Confirmation>(), *added);
    EXPECT_EQ(model->property("confirmation").value<Confirmation>(), *added);
}

TEST_F(QuickEntryModelTest, ADayOfTheMonthIsWrittenOnThatDayWithACleanTitle) {
    // The clock is moved before the line is typed, because the parse dates "the 5th" from the
    // current moment. On 20 December the 5th of that month is past, so it means 5 January 2027.
    // With no time in the line the event is all-day, and the date words leave the title.
    time.setNow(berlin(2026, 12, 20, 10));
    const std::optional<Confirmation> added = add(QStringLiteral("Dinner with Sam on the 5th"));
    ASSERT_TRUE(added);
    const std::optional<store::StoreEvent> onDisk = eventOnDisk(added->eventIdentifier);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->title(), QStringLiteral("Dinner with Sam"));
    EXPECT_TRUE(onDisk->isAllDay());
    EXPECT_EQ(onDisk->start(), berlin(2027, 1, 5)) << "late in December the 5th is in January";
}

TEST_F(QuickEntryModelTest, NothingIsAddedForAnEmptyLineOrWhileACommitRuns) {
    // A line of spaces and line breaks counts as empty: the commit gives nothing back, but that is
    // no error and shows no message.
    model->setText(QStringLiteral(" \n "));
    EXPECT_FALSE(commitNow());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->isCommitting());

    useModel();
    // The answer is queued before the text is set, so it is there when the request goes out.
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"), {}, {}, 1s));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // The outer optional tells whether the callback has run, the inner one what it was given. A
    // single optional could not tell "not finished yet" from "finished without adding".
    std::optional<std::optional<Confirmation>> first;
    model->commit([&](std::optional<Confirmation> c) { first = c; });
    EXPECT_TRUE(model->isCommitting()) << "waiting for the model's answer";
    std::optional<std::optional<Confirmation>> second;
    // The refused commit must leave the first one alone: it calls back with nothing before commit
    // returns, and isCommitting stays true for the one still running.
    model->commit([&](std::optional<Confirmation> c) { second = c; });
    ASSERT_TRUE(second) << "a second Return returns at once";
    EXPECT_FALSE(*second);
    EXPECT_TRUE(model->isCommitting());

    // 350 ms is the pause between typing and the request, and 1 s is the delay of the answer.
    advance(1350ms);
    ASSERT_TRUE(first);
    ASSERT_TRUE(*first);
    EXPECT_FALSE(model->isCommitting());
    // One event and not two, so the second Return did not add the same line again.
    EXPECT_EQ(reader()->events({berlin(2026, 3, 13), berlin(2026, 3, 14), std::nullopt}).size(), 1u);
}

TEST_F(QuickEntryModelTest, TheConfirmationStaysSixSeconds) {
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    // One millisecond before the end and then the end itself, so both a shorter and a longer time
    // would fail.
    advance(5999ms);
    EXPECT_TRUE(model->confirmation());
    advance(1ms);
    EXPECT_FALSE(model->confirmation());
}

TEST_F(QuickEntryModelTest, ASecondAdditionReplacesTheConfirmationForAFullSixSeconds) {
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    // The second confirmation appears at 4 s and is due to go at 10 s. The check after five more
    // seconds falls at 9 s, well past the 6 s at which the first timer would have cleared it.
    advance(4s);
    model->setText(QStringLiteral("Dinner Fri 7pm"));
    const std::optional<Confirmation> second = commitNow();
    ASSERT_TRUE(second);
    EXPECT_EQ(model->confirmation(), second);
    advance(5s);
    EXPECT_EQ(model->confirmation(), second) << "the first timer does not clear the second";
    advance(1s);
    EXPECT_FALSE(model->confirmation());
    EXPECT_EQ(model->announcer()->announcements(), (QStringList{QStringLiteral("Added Lunch"), QStringLiteral("Added Dinner")}));
}

TEST_F(QuickEntryModelTest, ThePanelMayClearTheConfirmationItself) {
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    model->clearConfirmation();
    EXPECT_FALSE(model->confirmation());
    // The spy starts after the clear, so it would catch only a change made by the timer that was
    // still due.
    QSignalSpy changes(model.get(), &QuickEntryModel::confirmationChanged);
    advance(6s);
    EXPECT_EQ(changes.count(), 0) << "clearing what is clear tells nobody";
}

TEST_F(QuickEntryModelTest, TheDayHintAndItsOverrideGoWithASuccessfulAddition) {
    // The line names a time but no day, so the hint supplies 12 March. Without it, "9am" would
    // have to be dated from the current moment.
    model->prepare(berlin(2026, 3, 12), false);
    model->setText(QStringLiteral("Standup 9am"));
    model->setCalendarOverrideID(kWork);
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->start, berlin(2026, 3, 12, 9));
    EXPECT_EQ(eventOnDisk(added->eventIdentifier)->calendarIdentifier(), kWork);
    // The hint and the override belong to one addition. If they stayed, the next line would
    // quietly land on the same day and in the same calendar.
    EXPECT_FALSE(model->dayHint());
    EXPECT_FALSE(model->calendarOverrideID());
    EXPECT_EQ(model->text(), QString());
}

TEST_F(QuickEntryModelTest, WhatIsTypedOrPickedDuringACommitStays) {
    useModel();
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"), {}, {}, 1s));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // Lets the pause pass, so the request for "Lunch" is already running when the commit joins it.
    advance(350ms);
    std::optional<std::optional<Confirmation>> result;
    model->commit([&](std::optional<Confirmation> c) { result = c; });
    // From here on the model holds another line and another day, while the commit still waits. It
    // has to finish with the line it began with, and its clean-up must not wipe what came later.
    model->setText(QStringLiteral("Dinner"));
    model->prepare(berlin(2026, 3, 20), false);
    model->setText(QStringLiteral("Dinner"));
    advance(1s);
    // Both levels are checked: the callback has run, and it brought a confirmation.
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->title, QStringLiteral("Lunch")) << "the line that was committed";
    EXPECT_EQ(model->text(), QStringLiteral("Dinner"));
    EXPECT_EQ(model->dayHint(), berlin(2026, 3, 20));
}

// Runs both ways. A line that reads as an event becomes a reminder when a reminder list is chosen,
// and "remind me to" becomes an event when a calendar is chosen.
TEST_F(QuickEntryModelTest, AnOverrideDecidesTheKind) {
    struct Case {
        QString text;
        QString override;
        EventDraft::Kind kind;
    };
    for (const Case& c : {Case{QStringLiteral("Lunch Fri 1pm"), kReminders, EventDraft::Kind::reminder},
                          Case{QStringLiteral("remind me to pay rent Fri 1pm"), kWork, EventDraft::Kind::event}}) {
        model->setText(c.text);
        model->setCalendarOverrideID(c.override);
        const std::optional<Confirmation> added = commitNow();
        ASSERT_TRUE(added) << c.text.toStdString();
        EXPECT_EQ(added->kind, c.kind);
        if (c.kind == EventDraft::Kind::event) {
            // Events and reminders are read back by different helpers, so the kind decides which
            // one has to find the item.
            ASSERT_TRUE(eventOnDisk(added->eventIdentifier));
            EXPECT_EQ(eventOnDisk(added->eventIdentifier)->calendarIdentifier(), c.override);
        } else {
            ASSERT_TRUE(reminderOnDisk(added->eventIdentifier));
            EXPECT_EQ(reminderOnDisk(added->eventIdentifier)->calendarIdentifier(), c.override);
        }
    }
}

TEST_F(QuickEntryModelTest, TheTargetIsTheOverrideThenTheDraftsCalendarThenTheDefault) {
    EventDraft draft;
    draft.title = QStringLiteral("Lunch");
    // The calls go down the order one step at a time: an override wins, then the draft's own
    // calendar, then the default for the draft's kind.
    EXPECT_EQ(model->targetCalendarID(draft, kWork), kWork);
    EXPECT_EQ(model->targetCalendarID(draft, std::nullopt), kCalendar);
    draft.calendarID = kWork;
    EXPECT_EQ(model->targetCalendarID(draft, std::nullopt), kWork);
    // The identifier is returned as it was given, although it names no calendar here. Whether it
    // exists shows only when the item is saved.
    EXPECT_EQ(model->targetCalendarID(draft, QStringLiteral("other")), QStringLiteral("other"));
    draft.calendarID.reset();
    // With the draft's calendar cleared, the kind alone decides which default applies.
    draft.kind = EventDraft::Kind::reminder;
    EXPECT_EQ(model->targetCalendarID(draft, std::nullopt), kReminders);

    folder.setReadOnly(kReminders);
    // The model is made anew so that it sees the list as read-only. The default has to be
    // writable, so there is no target left, and the result is empty instead of a list that would
    // refuse the item.
    reopen();
    EXPECT_EQ(model->targetCalendarID(draft, std::nullopt), std::nullopt) << "no writable list";
}

TEST_F(QuickEntryModelTest, TheModelsCalendarAndPlaceReachTheStore) {
    // The title, place, calendar and alert come from the scripted JSON. The calendar is given by
    // name there and has to be turned into the identifier the store uses.
    useModel();
    backend->enqueue(FakeModelBackend::reply(
        R"({"title":"Review","location":"Room 4","startTime":"15:30","date":"2026-03-11","isAllDay":false,)"
        R"("calendar":"Work & Play","alertMinutesBefore":15})"));
    model->setText(QStringLiteral("Review in Room 4 tomorrow 3:30pm in work & play, alert 15 min before"));
    // Long enough for the pause and for an answer without delay, so the commit finds a finished
    // draft.
    advance(350ms);
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    const std::optional<store::StoreEvent> onDisk = eventOnDisk(added->eventIdentifier);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->locationText(), QStringLiteral("Room 4"));
    EXPECT_EQ(onDisk->calendarIdentifier(), kWork);
    EXPECT_EQ(onDisk->start(), berlin(2026, 3, 11, 15, 30));
    ASSERT_EQ(onDisk->alarms().size(), 1u);
    // The store counts alarms in seconds from the start, negative for earlier: 15 minutes before
    // is -15 × 60 = -900.
    EXPECT_EQ(onDisk->alarms()[0].relativeOffset, -900.0);
    EXPECT_EQ(backend->requests().size(), 1u) << "the previewed answer is reused";
}

// ---- the reuse of the previewed draft --------------------------------------------------------

// "in 20 minutes" dates the draft from the moment of its parse, so the start
// tells which parse was added.
TEST_F(QuickEntryModelTest, ReturnWithinAMinuteAddsThePreviewedDraft) {
    // The parse at 10:00 gives 10:20. A new parse after 59 s would give 10:21, since the start
    // comes out as a full minute, so the result shows which of the two was used.
    model->setText(QStringLiteral("Call the bank in 20 minutes"));
    advance(59s);
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->start, berlin(2026, 3, 10, 10, 20)) << "not parsed again";
}

TEST_F(QuickEntryModelTest, ReturnAfterAMinuteParsesAgain) {
    model->setText(QStringLiteral("Call the bank in 20 minutes"));
    // The limit itself is already too old: a parse is reused below 60 s, not at 60 s. The new one
    // runs at 10:01 and gives 10:21.
    advance(60s);
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->start, berlin(2026, 3, 10, 10, 21));
}

TEST_F(QuickEntryModelTest, AClockSetBackDoesNotKeepAnOldParseFresh) {
    model->setText(QStringLiteral("Call the bank in 20 minutes"));
    // The real age is 90 s, well over the limit. If the age came from the wall clock, setting it
    // back would make the parse look 45 s old and 10:20 would be added.
    advance(90s);
    // By the wall clock the parse is 45 s old now; 90 s have passed.
    time.setNow(berlin(2026, 3, 10, 10, 0, 45));
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->start, berlin(2026, 3, 10, 10, 21)) << "parsed again at 10:00:45";
}

TEST_F(QuickEntryModelTest, FreshnessIsMeasuredOnTheMonotonicClock) {
    model->setText(QStringLiteral("Lunch"));
    // A copy, so its wall time can be changed below without touching the model's own record. The
    // dereference needs a line that has been parsed, which setText has seen to.
    QuickEntryModel::LastParse parse = *model->parsed();
    EXPECT_TRUE(model->isFresh(parse));
    time.advance(59s);
    EXPECT_TRUE(model->isFresh(parse));
    parse.at = parse.at.addSecs(-3600);
    EXPECT_TRUE(model->isFresh(parse)) << "the wall time of the parse plays no part";
    // 59 s and 1 s make the full minute, at which the same parse stops being fresh.
    time.advance(1s);
    EXPECT_FALSE(model->isFresh(parse));
}

TEST_F(QuickEntryModelTest, ASleepOfTheMachineEndsTheReuse) {
    model->setText(QStringLiteral("Call the bank in 20 minutes"));
    // The two hours asleep have to count towards the parse's age. If they did not, the old start
    // of 10:20 would be added, more than an hour and a half in the past.
    time.sleep(2h);
    const std::optional<Confirmation> added = commitNow();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->start, berlin(2026, 3, 10, 12, 20));
}

TEST_F(QuickEntryModelTest, ReturnWaitsForThePendingAnswerOfTheSameText) {
    useModel();
    // The place occurs only in the answer and not in the typed line, so finding it in the store
    // proves that the model's draft was added and not the one from the rules.
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"),
                            QStringLiteral("Café Nord"), {}, 2s));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    std::optional<std::optional<Confirmation>> result;
    // Called before the pause is over, so no request has gone out yet. The commit waits for the
    // one that the typing will start, which is why there is a single request at the end.
    model->commit([&](std::optional<Confirmation> c) { result = c; });
    advance(350ms);
    EXPECT_FALSE(result) << "the request is running";
    advance(2s);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(eventOnDisk((*result)->eventIdentifier)->locationText(), QStringLiteral("Café Nord")) << "the model's draft";
    EXPECT_EQ(backend->requests().size(), 1u);
}

TEST_F(QuickEntryModelTest, ReturnAfterAFailedAnswerAddsTheRulesDraft) {
    useModel();
    // The request fails one second after it starts, while the commit is waiting for it. The draft
    // from the rules is complete without an answer, so the failure costs the user nothing but the
    // wait.
    backend->enqueue(FakeModelBackend::failure(model::GenerationError::Kind::timeout, QStringLiteral("Too slow."), 1s));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(350ms);
    std::optional<std::optional<Confirmation>> result;
    model->commit([&](std::optional<Confirmation> c) { result = c; });
    advance(1s);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->start, berlin(2026, 3, 13, 13));
    EXPECT_EQ(backend->requests().size(), 1u) << "no second request";
}

TEST_F(QuickEntryModelTest, ReturnAfterAMinuteAsksTheModelAtOnce) {
    useModel();
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00")));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(350ms);
    ASSERT_EQ(backend->requests().size(), 1u);
    // Past the one-minute limit, so the first answer may not be reused and the commit has to ask
    // again.
    advance(61s);
    // Queued only after the first request took its answer. This one has a place and the first has
    // none, which tells the two drafts apart in the store.
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"),
                            QStringLiteral("Café Nord"), {}, 1s));
    std::optional<std::optional<Confirmation>> result;
    model->commit([&](std::optional<Confirmation> c) { result = c; });
    // Checked before the clock moves again: the pause is there for typing, and a Return need not
    // wait for it.
    EXPECT_EQ(backend->requests().size(), 2u) << "no pause before the request";
    advance(1s);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(eventOnDisk((*result)->eventIdentifier)->locationText(), QStringLiteral("Café Nord"));

    // And when the model gives nothing, the rules' draft is added.
    model->setText(QStringLiteral("Dinner Fri 7pm"));
    advance(350ms);  // fails: nothing queued
    // The draft is out of date once more, so the commit asks a second time. That request finds
    // nothing queued either, and the line is added from the rules.
    advance(61s);
    const std::optional<Confirmation> rules = commitNow();
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->start, berlin(2026, 3, 13, 19));
}

// ---- reminders ------------------------------------------------------------------------------

TEST_F(QuickEntryModelTest, ADatedReminderIsAddedWithItsTime) {
    // "remind me to" makes the line a reminder and is taken out of the title, whose first letter
    // becomes a capital.
    const std::optional<Confirmation> added = add(QStringLiteral("remind me to call mom tomorrow 6pm"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->kind, EventDraft::Kind::reminder);
    EXPECT_EQ(added->title, QStringLiteral("Call mom"));
    EXPECT_EQ(added->start, berlin(2026, 3, 11, 18));
    EXPECT_FALSE(added->listTitle) << "a dated reminder names no list";
    // Only events get an agenda identifier here, as it is built from an event's identifier and
    // start.
    EXPECT_FALSE(added->agendaEventID);
    EXPECT_TRUE(added->hasDueDate);
    const std::optional<store::StoreReminder> onDisk = reminderOnDisk(added->eventIdentifier);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->title(), QStringLiteral("Call mom"));
    EXPECT_EQ(onDisk->calendarIdentifier(), kReminders);
    ASSERT_TRUE(onDisk->dueDateComponents());
    // The store keeps the due date as components, which become a moment only together with a time
    // zone, so they are read in the fixture's zone.
    EXPECT_EQ(onDisk->dueDateComponents()->toDateTime(QTimeZone("Europe/Berlin")), berlin(2026, 3, 11, 18));
    EXPECT_EQ(model->announcer()->announcements(), QStringList{QStringLiteral("Added Call mom")});
}

TEST_F(QuickEntryModelTest, AnUndatedReminderNamesItsList) {
    const std::optional<Confirmation> added = add(QStringLiteral("remind me to buy milk"));
    ASSERT_TRUE(added);
    // kReminders is used here as the list's title and elsewhere as its identifier; in this fixture
    // the two are the same string.
    EXPECT_EQ(added->listTitle, kReminders);
    EXPECT_FALSE(added->hasDueDate);
    const std::optional<store::StoreReminder> onDisk = reminderOnDisk(added->eventIdentifier);
    ASSERT_TRUE(onDisk);
    // Without a date the reminder must be stored with neither a due date nor an alarm, instead of
    // with an invented one such as today.
    EXPECT_FALSE(onDisk->dueDateComponents());
    EXPECT_TRUE(onDisk->alarms().empty());
}

TEST_F(QuickEntryModelTest, AReminderWaitsForThePermissionPromptFirst) {
    // The model goes before the store and the store before the connection, because each is built
    // on the next. makeModel then builds them again on the new connection.
    model.reset();
    store.reset();
    connection = StoreFolder(privateRoot() + QStringLiteral("/fresh")).open();
    makeModel();
    // Makes sure that the prompt is still to come. If access were granted already, the test would
    // pass without ever waiting for it.
    ASSERT_EQ(store->reminders().access(), CalendarAccess::notDetermined);
    const std::optional<Confirmation> added = add(QStringLiteral("remind me to buy milk"));
    ASSERT_TRUE(added) << "the prompt created the store and granted access";
    EXPECT_EQ(store->reminders().access(), CalendarAccess::granted);
    // Looked up through the new connection, which is the one that is open on the fresh folder.
    EXPECT_TRUE(connection->item(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, AReminderWithoutPermissionShowsTheSentenceAlone) {
    LogCapture log;
    model.reset();
    store.reset();
    // A store that cannot be reached gives no access to reminders, so the commit stops before it
    // tries to save.
    connection = StoreFolder(unreachableRoot()).open();
    makeModel();
    model->setText(QStringLiteral("remind me to buy milk"));
    EXPECT_FALSE(commitNow());
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("Allow Quillet to use Reminders in Privacy & Security to add reminders."));
    // The line and its draft stay, so the user can allow access and press Return again without
    // typing anything anew.
    EXPECT_EQ(model->text(), QStringLiteral("remind me to buy milk"));
    EXPECT_TRUE(model->draft());
    EXPECT_FALSE(model->isCommitting());
    // Missing permission is not a failed save: it gets its own sentence without the "Couldn't add"
    // opening and leaves no such entry in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("Saving failed: <private>")));

    model->setText(QStringLiteral("remind me to buy milk!"));
    EXPECT_FALSE(model->errorMessage()) << "the next change clears it";
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(QuickEntryModelTest, AFailedAdditionSaysWhyAndKeepsTheLine) {
    // The same cause is met once as an event and once as a reminder. The opening of the message
    // follows the kind of the draft, and the reason after it is the same.
    struct Case {
        QString text;
        QString message;
    };
    const QString gone = QStringLiteral("The chosen calendar or list is no longer available.");
    for (const Case& c : {Case{QStringLiteral("Lunch Fri 1pm"), QStringLiteral("Couldn\u2019t add the event. ") + gone},
                          Case{QStringLiteral("remind me to buy milk"),
                               QStringLiteral("Couldn\u2019t add the reminder. ") + gone}}) {
        // A new capture for each round, so the comparison with exactly one log entry is not upset
        // by the round before. The reason itself is hidden in the log and shown only in the panel.
        LogCapture log;
        model->setText(c.text);
        model->setCalendarOverrideID(QStringLiteral("Deleted"));
        // Taken before the commit, so the comparison afterwards shows that the failure did not
        // change the draft.
        const std::optional<EventDraft> draft = model->draft();
        EXPECT_FALSE(commitNow());
        EXPECT_EQ(model->errorMessage(), c.message);
        EXPECT_EQ(log.messages(QStringLiteral("QuickEntry")), QStringList{QStringLiteral("Saving failed: <private>")});
        EXPECT_EQ(model->text(), c.text);
        EXPECT_EQ(model->draft(), draft);
        EXPECT_EQ(model->calendarOverrideID(), QStringLiteral("Deleted"));
        EXPECT_FALSE(model->confirmation());
        EXPECT_FALSE(model->isCommitting());
        // Empties the line before the next case, so that case starts from a new text.
        model->setText(QString());
    }
}

// ---- undo and redo --------------------------------------------------------------------------

TEST_F(QuickEntryModelTest, AnAdditionCanBeUndoneAndRedone) {
    // The undo manager is fetched before the addition, because an addition made earlier registers
    // no action with it.
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Event"));
    EXPECT_TRUE(model->undoTokens().contains(added->id));

    LogCapture log;
    ASSERT_TRUE(undo.undo());
    // The undo reaches the folder itself, and the confirmation goes too, since it would otherwise
    // announce an event that no longer exists.
    EXPECT_FALSE(eventOnDisk(added->eventIdentifier));
    EXPECT_FALSE(model->confirmation()) << "the toast goes with the undo";
    EXPECT_TRUE(undo.canRedo());
    EXPECT_TRUE(log.contains(QStringLiteral("Undid event ") + added->eventIdentifier));

    // Redo saves the draft as a new event with a new identifier, so code that remembers the old
    // one will not find it. The event is therefore looked up by day.
    ASSERT_TRUE(undo.redo());
    EXPECT_FALSE(model->confirmation()) << "redo shows no confirmation";
    EXPECT_EQ(model->announcer()->announcements().size(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Event"));
    const auto events = reader()->events({berlin(2026, 3, 13), berlin(2026, 3, 14), std::nullopt});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title(), QStringLiteral("Lunch"));
    EXPECT_NE(events[0].eventIdentifier(), added->eventIdentifier) << "a new event";
    // The redone addition gets a token of its own, and the token of the first addition is still
    // there.
    EXPECT_EQ(model->undoTokens().size(), 2);

    ASSERT_TRUE(undo.undo()) << "and undone again";
    EXPECT_TRUE(reader()->events({berlin(2026, 3, 13), berlin(2026, 3, 14), std::nullopt}).empty());
}

TEST_F(QuickEntryModelTest, AllDayItemsAreUndoneToo) {
    // The three lines cover one whole day, several days and a reminder without a time. undoAdd
    // refuses an item that has changed, so the dates read back from the store have to match the
    // confirmation for these forms as well.
    for (const QString& text : {QStringLiteral("Offsite Fri"), QStringLiteral("Offsite Mon to Wed"),
                                QStringLiteral("remind me to pay rent Fri")}) {
        const std::optional<Confirmation> added = add(text);
        ASSERT_TRUE(added) << text.toStdString();
        EXPECT_TRUE(added->isAllDay) << text.toStdString();
        EXPECT_TRUE(model->undoAdd(*added)) << text.toStdString();
        EXPECT_FALSE(model->errorMessage()) << text.toStdString();
        // The identifier may belong to either kind, so both lookups have to come back empty.
        EXPECT_FALSE(eventOnDisk(added->eventIdentifier) || reminderOnDisk(added->eventIdentifier));
    }
}

TEST_F(QuickEntryModelTest, AReminderRedoRecordsItsReplacement) {
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("remind me to call mom tomorrow 6pm"));
    ASSERT_TRUE(added);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Reminder"));
    ASSERT_TRUE(undo.undo());
    EXPECT_FALSE(reminderOnDisk(added->eventIdentifier));
    ASSERT_TRUE(undo.redo());
    // A redone reminder has a new identifier, so the store keeps a map from the old one to the new
    // one. The old identifier is the key, and the value has to lead to the reminder now on disk.
    const ReminderStore::Replacements replacements = store->reminders().replacements();
    ASSERT_EQ(replacements.size(), 1);
    EXPECT_EQ(replacements.firstKey(), added->eventIdentifier);
    const std::optional<store::StoreReminder> again = reminderOnDisk(replacements.first());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), QStringLiteral("Call mom"));
}

// The list's title is only for display. An undo that relied on it would refuse to remove this
// reminder, although nothing about it has changed.
TEST_F(QuickEntryModelTest, AnUndatedReminderIsUndoneEvenWhenItsListWasNotFound) {
    std::optional<Confirmation> added = add(QStringLiteral("remind me to buy milk"));
    ASSERT_TRUE(added);
    // What an addition gives when the list lookup after the save fails.
    added->listTitle.reset();
    EXPECT_TRUE(model->undoAdd(*added));
    EXPECT_FALSE(reminderOnDisk(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, ADatedReminderIsUndoneOnlyWhileItsDueDateIsUnchanged) {
    std::optional<Confirmation> added = add(QStringLiteral("remind me to call mom tomorrow 6pm"));
    ASSERT_TRUE(added);
    // The stored reminder is left at 18:00 and the copy says 19:00, which gives the same mismatch
    // as a due date moved after the addition. The untouched confirmation then succeeds, so the
    // refused attempt left the reminder in place.
    Confirmation moved = *added;
    moved.start = berlin(2026, 3, 11, 19);
    EXPECT_FALSE(model->undoAdd(moved));
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("Couldn\u2019t undo. \u201CCall mom\u201D has changed since it was added."));
    EXPECT_TRUE(model->undoAdd(*added));
}

TEST_F(QuickEntryModelTest, AChangedEventIsNotUndoneAndOffersNoRedo) {
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    {
        // Another program renames the event.
        const std::unique_ptr<store::EventStore> other = reader();
        std::optional<store::StoreEvent> event = other->event(added->eventIdentifier);
        ASSERT_TRUE(event);
        event->setTitle(QStringLiteral("Lunch with Ana"));
        ASSERT_TRUE(other->saveEvent(*event, store::Span::ThisEvent));
    }
    // The undo compares the confirmation with what this connection knows. Before the change has
    // arrived it would still see "Lunch" and remove the renamed event.
    ASSERT_TRUE(waitFor([&] {
        const std::optional<store::StoreEvent> seen = connection->event(added->eventIdentifier);
        return seen && seen->title() == QStringLiteral("Lunch with Ana");
    })) << "the store hears of the change";
    // A refused undo uses up its action: there is nothing to redo and the confirmation is gone,
    // while the event stays with its new title.
    EXPECT_FALSE(undo.undo());
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("Couldn\u2019t undo. \u201CLunch\u201D has changed since it was added."));
    EXPECT_FALSE(model->confirmation());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(eventOnDisk(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, AStoreThatRefusesTheRemovalFailsTheUndo) {
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    // The calendar is locked after the addition, so the event is unchanged and the removal itself
    // is what the store refuses.
    folder.setReadOnly(kCalendar);
    reopen();
    LogCapture log;
    // Called with the confirmation directly, as the model was made anew by reopen. The
    // confirmation alone is enough to find and check the event.
    EXPECT_FALSE(model->undoAdd(*added));
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("Couldn\u2019t undo. "))) << model->errorMessage()->toStdString();
    // The message must not blame a change to the event, since the cause here is the calendar.
    EXPECT_FALSE(model->errorMessage()->contains(QStringLiteral("has changed")));
    EXPECT_EQ(log.messages(QStringLiteral("QuickEntry")), QStringList{QStringLiteral("Undo failed: <private>")});
    EXPECT_TRUE(eventOnDisk(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, AFailedRedoSaysWhyAndRegistersNothing) {
    UndoManager& undo = undoManager();
    ASSERT_TRUE(add(QStringLiteral("Lunch Fri 1pm")));
    // Undone while the calendar can still be written, so that there is a redo to fail.
    ASSERT_TRUE(undo.undo());
    folder.setReadOnly(kCalendar);
    // The store learns of the read-only calendar from the folder.
    store->reload();
    // The redo must meet a store that already knows of the lock, so the test waits until it has
    // noticed.
    ASSERT_TRUE(waitFor([&] { return !store->isWritable(kCalendar); }));
    LogCapture log;
    EXPECT_FALSE(undo.redo());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("Couldn\u2019t redo. ")));
    EXPECT_EQ(log.messages(QStringLiteral("QuickEntry")), QStringList{QStringLiteral("Redo failed: <private>")});
    // Nothing was added, so an undo registered here would have no event to remove.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(QuickEntryModelTest, TheToastsUndoTakesThePendingActionAway) {
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    // Starts after the addition, whose own token would otherwise be counted. The one change seen
    // is the removal of that token.
    QSignalSpy tokens(model.get(), &QuickEntryModel::undoTokensChanged);
    // Unlike the manager's undo, this also takes the matching action out of the manager. If it
    // stayed, the Undo command would look for an event that is already gone.
    model->undoConfirmation(*added);
    EXPECT_FALSE(eventOnDisk(added->eventIdentifier));
    EXPECT_FALSE(model->confirmation());
    EXPECT_TRUE(model->undoTokens().isEmpty());
    EXPECT_EQ(tokens.count(), 1);
    EXPECT_FALSE(undo.canUndo()) << "the Undo command does not try again";
    EXPECT_FALSE(undo.canRedo()) << "an undo from the toast cannot be redone";
}

TEST_F(QuickEntryModelTest, AnAdditionBeforeThePanelsUndoManagerCanBeUndoneFromTheToast) {
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(model->undoTokens().contains(added->id)) << "a token also without an undo manager";
    // Fetched only after the addition, which is not registered afterwards: canUndo stays false,
    // and the toast is the one way to take the event back.
    UndoManager& undo = undoManager();
    EXPECT_FALSE(undo.canUndo());
    model->undoConfirmation(*added);
    EXPECT_FALSE(eventOnDisk(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, TheToastStillUndoesAfterTheHistoryWasCleared) {
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    // What the app model does when the panel opens.
    undo.removeAllActions();
    // Neither the action nor its token is left now. The toast still works, because the
    // confirmation passed to undoConfirmation holds what the removal needs.
    model->clearUndoTokens();
    settle();
    model->undoConfirmation(*added);
    EXPECT_FALSE(eventOnDisk(added->eventIdentifier));
}

TEST_F(QuickEntryModelTest, UndoActionsOutliveNoModel) {
    UndoManager& undo = undoManager();
    const std::optional<Confirmation> added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added);
    // The action is still in the manager when the model is destroyed, so it must notice that its
    // model has gone. It then reports failure and leaves the event in the store.
    model.reset();
    settle();
    EXPECT_FALSE(undo.undo()) << "the model is gone: nothing happens";
    EXPECT_TRUE(eventOnDisk(added->eventIdentifier));
}

}  // namespace
}  // namespace quillet::test
