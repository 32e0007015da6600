// The parsing side of the quick-entry model: drafts at every change, the
// debounced model request, the placeholder and the day hint.

#include "quickentry/QuickEntryModelTestFixture.h"

#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"
#include "quickentry/ParsedEvent.h"

namespace quillet::test {
namespace {

using model::FakeModelBackend;
using Kind = model::GenerationError::Kind;

// ---- rule drafts ---------------------------------------------------------------------------

TEST_F(QuickEntryModelTest, StartsEmptyAndParsesNothingUntilTheTextChanges) {
    // The checks run on the fixture's model before any text is set, so a later test can read a
    // value or a signal as the effect of its own calls.
    EXPECT_EQ(model->text(), QString());
    EXPECT_FALSE(model->draft());
    EXPECT_FALSE(model->parsed());
    EXPECT_FALSE(model->isThinking());
    EXPECT_FALSE(model->isCommitting());
    EXPECT_FALSE(model->confirmation());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->calendarOverrideID());
    EXPECT_FALSE(model->dayHint());
    EXPECT_EQ(model->undoManager(), nullptr);
    EXPECT_TRUE(model->undoTokens().isEmpty());
    // An absent draft must reach property readers as a null variant, not as an empty map, so a
    // binding can tell "no draft" from "a draft with blank fields".
    EXPECT_TRUE(model->property("draft").isNull());
}

TEST_F(QuickEntryModelTest, EveryChangeGivesTheRulesDraftAtOnce) {
    // The spy is attached before the first change, so its count covers that change too.
    QSignalSpy drafts(model.get(), &QuickEntryModel::draftChanged);
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->title, QStringLiteral("Lunch"));
    // The fixture's clock stands at 10:00 on Tuesday 10 March 2026, so "Fri" resolves to the 13th.
    // The text gives no length, so the default 60 minutes make 13:00 end at 14:00.
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 13, 13));
    EXPECT_EQ(model->draft()->end, berlin(2026, 3, 13, 14));
    EXPECT_EQ(model->draft()->source, EventDraft::Source::detector);
    EXPECT_EQ(model->draft()->kind, EventDraft::Kind::event);
    EXPECT_FALSE(model->isThinking());
    ASSERT_TRUE(model->parsed());
    EXPECT_EQ(model->parsed()->text, QStringLiteral("Lunch Fri 1pm"));
    EXPECT_EQ(model->parsed()->at, time.now());
    EXPECT_TRUE(model->parsed()->isFinal) << "without the language model every parse is final";
    // One change of text gives exactly one signal. Clearing the old draft and then setting the new
    // one with a signal for each step would fail here.
    EXPECT_EQ(drafts.count(), 1);

    model->setText(QStringLiteral("Lunch Fri 2pm"));
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 13, 14));
    EXPECT_EQ(drafts.count(), 2);

    // The property is a map with the enum written as text and the start as a date-time. It is read
    // after the second change, so it must show 14:00, not the first draft's 13:00. A missing place
    // reads as null.
    const QVariantMap shown = model->property("draft").toMap();
    EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Lunch"));
    EXPECT_EQ(shown.value(QStringLiteral("kind")).toString(), QStringLiteral("event"));
    EXPECT_EQ(shown.value(QStringLiteral("start")).toDateTime(), berlin(2026, 3, 13, 14));
    EXPECT_TRUE(shown.value(QStringLiteral("location")).isNull());
}

// Days of the month, days after and before, ordinals and numbers in titles,
// typed at 10:00 on Tuesday 10 March 2026 (or at `now`): the preview's draft.
TEST_F(QuickEntryModelTest, DraftsForDaysOfTheMonthAndOrdinals) {
    struct Case {
        QString text;
        QString title;
        QDateTime start;
        QDateTime end;
        bool allDay;
        // A row that leaves this out has an invalid date-time, which the loop takes as "use the
        // fixed time".
        QDateTime now = {};
    };
    // Read once before the loop, because the loop moves the clock and a row without its own time
    // must return to this one.
    const QDateTime fixed = time.now();
    // A day of the month that has passed rolls forward: on 10 March "the 5th" is 5 April, and on
    // 20 December 2026 it is 5 January 2027. An all-day draft ends on its last day, not the day
    // after, so the 16th to the 18th ends on the 18th. Text with no date or time in it, such as
    // "Desk 12A", keeps its whole title and gets 11:00 to 12:00 on the same day.
    const Case cases[] = {
        {QStringLiteral("Dinner on the 5th"), QStringLiteral("Dinner"), berlin(2026, 4, 5), berlin(2026, 4, 5), true},
        {QStringLiteral("Pay rent by the 1st"), QStringLiteral("Pay rent"), berlin(2026, 4, 1), berlin(2026, 4, 1), true},
        {QStringLiteral("Review the 16th at 10am"), QStringLiteral("Review"), berlin(2026, 3, 16, 10),
         berlin(2026, 3, 16, 11), false},
        {QStringLiteral("Trip the 16th to the 18th"), QStringLiteral("Trip"), berlin(2026, 3, 16), berlin(2026, 3, 18),
         true},
        {QStringLiteral("Dinner on the 5th"), QStringLiteral("Dinner"), berlin(2027, 1, 5), berlin(2027, 1, 5), true,
         berlin(2026, 12, 20, 10)},
        {QStringLiteral("Party the day after tomorrow"), QStringLiteral("Party"), berlin(2026, 3, 12), berlin(2026, 3, 12),
         true},
        {QStringLiteral("Retro in a fortnight"), QStringLiteral("Retro"), berlin(2026, 3, 24), berlin(2026, 3, 24), true},
        {QStringLiteral("Lunch the first of January"), QStringLiteral("Lunch"), berlin(2027, 1, 1), berlin(2027, 1, 1),
         true},
        {QStringLiteral("Second opinion at 3pm"), QStringLiteral("Second opinion"), berlin(2026, 3, 10, 15),
         berlin(2026, 3, 10, 16), false},
        {QStringLiteral("2nd round interview Fri 2pm"), QStringLiteral("2nd round interview"), berlin(2026, 3, 13, 14),
         berlin(2026, 3, 13, 15), false},
        {QStringLiteral("Read section 7 tonight"), QStringLiteral("Read section 7"), berlin(2026, 3, 10, 20),
         berlin(2026, 3, 10, 21), false},
        {QStringLiteral("Desk 12A"), QStringLiteral("Desk 12A"), berlin(2026, 3, 10, 11), berlin(2026, 3, 10, 12), false},
        {QStringLiteral("Fix the printer on the 5th floor"), QStringLiteral("Fix the printer on the 5th floor"),
         berlin(2026, 3, 10, 11), berlin(2026, 3, 10, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The clock is set for each row, so the December row does not shift the rows after it.
        time.setNow(c.now.isValid() ? c.now : fixed);
        // Emptying the field drops the previous row's draft, so the check for a draft below cannot
        // pass on a leftover.
        model->setText(QString());
        model->setText(c.text);
        ASSERT_TRUE(model->draft());
        EXPECT_EQ(model->draft()->title, c.title);
        EXPECT_EQ(model->draft()->start, c.start);
        EXPECT_EQ(model->draft()->end, c.end);
        EXPECT_EQ(model->draft()->isAllDay, c.allDay);
    }
}

TEST_F(QuickEntryModelTest, TheSameTextAgainChangesNothing) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // The spies start after the first text, so they count only what the repeated text causes.
    QSignalSpy texts(model.get(), &QuickEntryModel::textChanged);
    QSignalSpy drafts(model.get(), &QuickEntryModel::draftChanged);
    QSignalSpy parses(model.get(), &QuickEntryModel::parsedChanged);
    // Moving the clock makes a hidden second parse visible: it would stamp the result 10:00:05
    // instead of 10:00:00.
    time.advance(5s);
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_EQ(parses.count(), 0);
    EXPECT_EQ(model->parsed()->at, berlin(2026, 3, 10, 10)) << "not parsed again";
}

TEST_F(QuickEntryModelTest, OnlySpacesAndNewlinesCountAsEmpty) {
    useModel();
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // The message and the picked calendar are set after the first text, because a change of text
    // clears the message. What is gone below was therefore cleared by the blank text.
    model->setErrorMessage(QStringLiteral("Earlier"));
    model->setCalendarOverrideID(kWork);
    model->setText(QStringLiteral("  \n\t "));
    EXPECT_FALSE(model->draft());
    EXPECT_FALSE(model->parsed());
    EXPECT_FALSE(model->isThinking());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->calendarOverrideID()) << "without a day hint the pick goes with the text";
    // One second is well past the 350 ms wait, so a timer left running from the first text would
    // have made its request by now.
    advance(1s);
    EXPECT_TRUE(backend->requests().empty()) << "the earlier request was cancelled before it was made";
}

// Only emptying the field drops the pick. Going from one non-blank text to another must keep it,
// or typing on would undo the user's choice.
TEST_F(QuickEntryModelTest, APickedCalendarStaysWhileTheWordsChange) {
    model->setText(QStringLiteral("Lunch"));
    model->setCalendarOverrideID(kWork);
    model->setText(QStringLiteral("Lunch Fri"));
    EXPECT_EQ(model->calendarOverrideID(), kWork);
}

TEST_F(QuickEntryModelTest, TheEventLengthComesFromThePreferenceWhenItIsPositive) {
    struct Case {
        QVariant minutes;
        int expected;
    };
    // Only a positive number is used: 30 gives 13:00 to 13:30. Zero, a negative number and an
    // empty value all fall back to 60 minutes, so a bad setting cannot make an event that ends at
    // or before its start.
    for (const Case& c : {Case{30, 30}, Case{0, 60}, Case{-15, 60}, Case{QVariant(), 60}}) {
        defaults.setValue(prefs::defaultDurationMinutes, c.minutes);
        // The text must really change for the new preference to take effect, since setting the
        // same text again does not parse. Without this step the later rows would still show the
        // first row's length.
        model->setText(QString());
        model->setText(QStringLiteral("Lunch Fri 1pm"));
        ASSERT_TRUE(model->draft());
        EXPECT_EQ(model->draft()->end, berlin(2026, 3, 13, 13).addSecs(c.expected * 60)) << c.minutes.toString().toStdString();
    }
}

TEST_F(QuickEntryModelTest, TheResolverKnowsTheWritableCalendarsAndListsByTheirDisplayTitles) {
    const EventResolver resolver = model->makeResolver(berlin(2026, 3, 12, 15));
    // Each option pairs an ID with a title, and the two can differ, as for the work calendar.
    // Calendars and reminder lists are kept apart, so a name in the text is matched against the
    // right kind of target.
    EXPECT_EQ(resolver.calendars, (std::vector<EventResolver::CalendarOption>{
                                      {kCalendar, kCalendar}, {kWork, QStringLiteral("Work & Play")}}));
    EXPECT_EQ(resolver.reminderLists, (std::vector<EventResolver::CalendarOption>{{kReminders, kReminders}}));
    // The day is handed through with its time of 15:00 and is not cut to midnight.
    EXPECT_EQ(resolver.defaultDay, berlin(2026, 3, 12, 15));
    EXPECT_EQ(resolver.defaultDurationMinutes, 60);
    EXPECT_EQ(resolver.calendar.timeZone(), QTimeZone("Europe/Berlin"));
}

// ---- whether the model is used ------------------------------------------------------------

TEST_F(QuickEntryModelTest, TheModelIsUsedWhenAllowedAndAvailable) {
    QSignalSpy changes(model.get(), &QuickEntryModel::usesLanguageModelChanged);
    // Two conditions must hold together, the preference and an available backend. The preference
    // already allows it by default, so here the backend alone is what keeps it off.
    EXPECT_FALSE(model->usesLanguageModel()) << "nothing configured";
    useModel();
    EXPECT_TRUE(model->usesLanguageModel());
    EXPECT_TRUE(model->property("usesLanguageModel").toBool());
    defaults.setValue(prefs::useAppleIntelligence, false);
    EXPECT_FALSE(model->usesLanguageModel());
    // Removing the stored value differs from storing true: the lookup falls through to the
    // registered default.
    defaults.remove(prefs::useAppleIntelligence);
    EXPECT_TRUE(model->usesLanguageModel()) << "the registered default allows it";
    for (const model::Availability unavailable :
         {model::Availability::notConfigured, model::Availability::notReady, model::Availability::refused}) {
        backend->setAvailability(unavailable);
        EXPECT_FALSE(model->usesLanguageModel());
        // Making the backend available again gives the next state a real change from used to
        // unused, which the signal count below relies on.
        useModel();
    }
    // One signal for the first useModel(), two for the preference going off and back, and two for
    // each of the three unavailable states: 1 + 2 + 6 = 9.
    EXPECT_EQ(changes.count(), 9);
}

TEST_F(QuickEntryModelTest, WithTheModelSwitchedOffNothingIsAskedAndNothingWaits) {
    useModel();
    defaults.setValue(prefs::useAppleIntelligence, false);
    // Counting signals catches a brief flip to thinking and back, which reading the final value
    // would miss.
    QSignalSpy thinking(model.get(), &QuickEntryModel::isThinkingChanged);
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(1s);
    EXPECT_EQ(thinking.count(), 0);
    EXPECT_TRUE(model->parsed()->isFinal);
    EXPECT_TRUE(backend->requests().empty());
}

// ---- the debounced request ----------------------------------------------------------------

TEST_F(QuickEntryModelTest, QuickTypingMakesOneRequestForTheLastText) {
    useModel();
    QSignalSpy drafts(model.get(), &QuickEntryModel::draftChanged);
    // Each text arrives 100 ms after the one before, inside the 350 ms wait, so each change
    // restarts the wait. Meanwhile the rules' draft is shown but not final, because an answer may
    // still replace it.
    for (const QString& text : {QStringLiteral("L"), QStringLiteral("Lu"), QStringLiteral("Lun"), QStringLiteral("Lunch")}) {
        model->setText(text);
        EXPECT_TRUE(model->isThinking());
        EXPECT_FALSE(model->parsed()->isFinal);
        advance(100ms);
    }
    EXPECT_EQ(drafts.count(), 4) << "a rule draft for every change";
    EXPECT_TRUE(backend->requests().empty());
    // The reply is queued before the wait runs out, because the backend needs it at the moment the
    // request is made.
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-10"), QString()));
    // The loop already advanced 100 ms after the last text, so 249 ms more makes 349 ms, just
    // short of the wait. The next millisecond completes 350 ms and releases the request.
    advance(249ms);
    EXPECT_TRUE(backend->requests().empty()) << "0.35 s have not passed since the last change";
    advance(1ms);
    ASSERT_EQ(backend->requests().size(), 1u);
    EXPECT_EQ(backend->requests()[0].prompt, QStringLiteral("Lunch"));
}

TEST_F(QuickEntryModelTest, TheModelsAnswerReplacesTheRulesDraft) {
    useModel();
    backend->enqueue(answer(QStringLiteral("Lunch with Ana"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"),
                            QStringLiteral("Café Nord"), QString(), 400ms));
    model->setText(QStringLiteral("Lunch with Ana at Café Nord Fri 1pm"));
    // Taken before the clock moves, to be compared with the stamp on the final result. Relative
    // words in the text must be read from the moment of typing, however long the answer takes.
    const QDateTime changed = time.now();
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->source, EventDraft::Source::detector);
    EXPECT_FALSE(model->draft()->location) << "a place comes only with the model";

    // This only ends the wait and sends the request. The reply takes another 400 ms, so the draft
    // changes 750 ms after the typing, and the rules' draft has to stay in place until then.
    advance(350ms);
    EXPECT_TRUE(model->isThinking()) << "the request is under way";
    EXPECT_EQ(model->draft()->source, EventDraft::Source::detector);
    advance(400ms);
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->source, EventDraft::Source::appleIntelligence);
    EXPECT_EQ(model->draft()->location, QStringLiteral("Café Nord"));
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 13, 13));
    EXPECT_FALSE(model->isThinking());
    ASSERT_TRUE(model->parsed());
    EXPECT_TRUE(model->parsed()->isFinal);
    EXPECT_EQ(model->parsed()->at, changed) << "the time of the change, not of the answer";
}

TEST_F(QuickEntryModelTest, TheRequestCarriesTheBodyTheInstructionsAndGreedySampling) {
    useModel();
    // The list's name is stored with an escaped character. The instructions must carry it decoded,
    // as "Errands <3", or the model could answer with a name that matches no title.
    folder.collection(QStringLiteral("Errands"), QStringLiteral("reminders"), QStringLiteral("Errands &lt;3"));
    reopen();
    // This text is replaced at once, before any time passes, so it makes no request of its own.
    // That is why three changes of text before the count below give only two requests.
    model->setText(QStringLiteral("remind me to call the dentist tomorrow"));
    model->setText(QStringLiteral("Standup tomorrow 9am"));
    advance(350ms);
    model->setText(QStringLiteral("remind me to call the dentist tomorrow"));
    advance(350ms);
    ASSERT_EQ(backend->requests().size(), 2u);

    const model::GenerationRequest& event = backend->requests()[0];
    EXPECT_EQ(event.prompt, QStringLiteral("Standup tomorrow 9am"));
    EXPECT_TRUE(event.instructions.contains(QStringLiteral("Work & Play"))) << event.instructions.toStdString();
    EXPECT_FALSE(event.instructions.contains(QStringLiteral("&amp;")));
    EXPECT_FALSE(event.instructions.contains(QStringLiteral("Errands")));
    // The expected text is built from the decoded titles in the resolver's order, so a change in
    // the order, the decoding or the choice of calendars shows up here. Reminder lists stay out of
    // an event's request, and calendars stay out of a reminder's.
    EXPECT_EQ(event.instructions, quickEntryInstructions(berlin(2026, 3, 10, 10), {kCalendar, QStringLiteral("Work & Play")},
                                                         calendar()));
    EXPECT_EQ(event.options.sampling, model::GenerationOptions::Sampling::greedy);
    EXPECT_TRUE(event.options.includeSchemaInPrompt);
    EXPECT_FALSE(event.options.temperature);
    EXPECT_FALSE(event.options.maximumResponseTokens);
    EXPECT_EQ(event.schema, ParsedEvent::generationSchema());

    const model::GenerationRequest& reminder = backend->requests()[1];
    EXPECT_EQ(reminder.prompt, QStringLiteral("call the dentist tomorrow")) << "the line without its reminder prefix";
    EXPECT_TRUE(reminder.instructions.contains(QStringLiteral("Errands <3")));
    EXPECT_FALSE(reminder.instructions.contains(QStringLiteral("Work & Play")));
}

TEST_F(QuickEntryModelTest, ASpaceAtTheEndParsesAgainAndRestartsTheWait) {
    useModel();
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(300ms);
    QSignalSpy parses(model.get(), &QuickEntryModel::parsedChanged);
    // The added space changes the text but not the trimmed line that is parsed. It still counts as
    // a change: it parses once more and starts the wait anew.
    model->setText(QStringLiteral("Lunch Fri 1pm "));
    EXPECT_EQ(parses.count(), 1);
    EXPECT_EQ(model->parsed()->text, QStringLiteral("Lunch Fri 1pm"));
    // 600 ms have passed since the first text but only 300 ms since the space, so a wait that had
    // not been restarted would already have sent its request. The last 50 ms complete the new one.
    advance(300ms);
    EXPECT_TRUE(backend->requests().empty());
    advance(50ms);
    EXPECT_EQ(backend->requests().size(), 1u);
}

TEST_F(QuickEntryModelTest, AnAnswerForAnOlderTextIsDropped) {
    useModel();
    backend->enqueue(answer(QStringLiteral("Lunch"), QStringLiteral("2026-03-13"), QStringLiteral("13:00"),
                            QStringLiteral("Old place"), QString(), 1s));
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(350ms);
    // The first request must already be with the backend here. Otherwise the next text would
    // merely stop the timer, and dropping a late answer would not be tested.
    ASSERT_EQ(backend->pendingCount(), 1);
    LogCapture log;
    // Queued only after the first request has taken its own reply, so each request gets the answer
    // meant for it.
    backend->enqueue(answer(QStringLiteral("Dinner"), QStringLiteral("2026-03-13"), QStringLiteral("19:00"),
                            QStringLiteral("New place"), QString(), 2s));
    model->setText(QStringLiteral("Dinner Fri 7pm"));
    // The new text is set at 350 ms and its request goes out at 700 ms. This step ends at 1350 ms,
    // just when the old answer would have been due, while the new one is not due until 2700 ms.
    advance(1s);
    EXPECT_EQ(backend->cancelledCount(), 1);
    EXPECT_EQ(backend->requests().size(), 2u) << "the new text's own request";
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->title, QStringLiteral("Dinner"));
    EXPECT_FALSE(model->draft()->location) << "the rules' draft until the new text's answer";
    EXPECT_TRUE(model->isThinking());
    advance(2s);
    EXPECT_EQ(model->draft()->location, QStringLiteral("New place"));
    EXPECT_TRUE(log.messages(QStringLiteral("QuickEntry")).isEmpty()) << "a cancelled request is not a failure";
}

TEST_F(QuickEntryModelTest, AModelFailureKeepsTheRulesDraftAndIsLogged) {
    useModel();
    backend->enqueue(FakeModelBackend::failure(Kind::server, QStringLiteral("The server broke."), 100ms));
    LogCapture log;
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // A copy of the whole draft, so the comparison after the failure covers all its fields and not
    // just the title.
    const std::optional<EventDraft> rules = model->draft();
    // 350 ms of waiting plus the 100 ms the backend takes to fail.
    advance(450ms);
    EXPECT_EQ(model->draft(), rules);
    EXPECT_FALSE(model->isThinking());
    EXPECT_TRUE(model->parsed()->isFinal) << "the rules' draft is the result";
    // The log says that the parse failed but masks the detail, so neither the server's message nor
    // what the user typed ends up in it.
    EXPECT_EQ(log.messages(QStringLiteral("QuickEntry")),
              QStringList{QStringLiteral("Language model parse failed: <private>")});
}

TEST_F(QuickEntryModelTest, AnAnswerOutsideTheSchemaCountsAsAFailure) {
    useModel();
    // The reply is valid JSON but has only a title, so decoding it as a parsed event fails. It
    // takes the same path as a server error: the rules' draft stays, the thinking ends and the
    // masked line is logged.
    backend->enqueue(FakeModelBackend::reply(R"({"title":"Lunch"})"));
    LogCapture log;
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    advance(350ms);
    EXPECT_EQ(model->draft()->source, EventDraft::Source::detector);
    EXPECT_FALSE(model->isThinking());
    EXPECT_TRUE(log.contains(QStringLiteral("Language model parse failed: <private>")));
}

// ---- placeholder and day hint -----------------------------------------------------------

TEST_F(QuickEntryModelTest, ThePlaceholderNamesTheDayAndTheKind) {
    const QString plain = QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D");
    EXPECT_EQ(model->placeholder(), plain);
    // An override alone must not change the wording, because the kind is named only in the form
    // that also names a day.
    model->setCalendarOverrideID(kReminders);
    EXPECT_EQ(model->placeholder(), plain) << "without a day the override does not matter";

    QSignalSpy placeholders(model.get(), &QuickEntryModel::placeholderChanged);
    model->prepare(berlin(2026, 3, 13), true);
    EXPECT_EQ(model->placeholder(), QStringLiteral("New reminder on Fri, Mar 13"));
    EXPECT_EQ(model->property("placeholder").toString(), model->placeholder());
    EXPECT_TRUE(model->targetsReminderList());
    // Only a lower bound is checked, since preparing touches the text, the day and the override,
    // and how many signals that gives is not part of the contract.
    EXPECT_GE(placeholders.count(), 1);

    // With a day set, the override decides the kind before the draft does: a calendar means an
    // event, a reminder list means a reminder.
    model->setCalendarOverrideID(kWork);
    EXPECT_EQ(model->placeholder(), QStringLiteral("New event on Fri, Mar 13"));
    // An ID that matches no calendar or list is ignored. With no draft yet, the wording falls back
    // to an event; once the text below gives a reminder draft, it follows the draft.
    model->setCalendarOverrideID(QStringLiteral("gone"));
    EXPECT_EQ(model->placeholder(), QStringLiteral("New event on Fri, Mar 13"));
    model->setText(QStringLiteral("remind me to water the plants"));
    EXPECT_EQ(model->placeholder(), QStringLiteral("New reminder on Fri, Mar 13"))
        << "an override that names nothing leaves it to the draft";
}

TEST_F(QuickEntryModelTest, PreparingAReminderKeepsItsListUntilTheDayIsCleared) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    model->setErrorMessage(QStringLiteral("Earlier"));
    // Attached after the first text, so the single signal counted below comes from preparing
    // alone.
    QSignalSpy parses(model.get(), &QuickEntryModel::parsedChanged);
    model->prepare(berlin(2026, 3, 12), true);
    EXPECT_EQ(model->text(), QString());
    EXPECT_FALSE(model->draft());
    EXPECT_EQ(model->dayHint(), berlin(2026, 3, 12));
    EXPECT_EQ(model->calendarOverrideID(), kReminders);
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(parses.count(), 1) << "the emptied text, and no parse after it";

    // Typing and then emptying would drop the pick if no day were set. With a day set the field
    // still stands for a reminder on that day, so its list must survive.
    model->setText(QStringLiteral("water"));
    model->setText(QString());
    EXPECT_EQ(model->calendarOverrideID(), kReminders) << "an emptied field keeps the list while the day is set";

    model->setText(QStringLiteral("Water plants 5pm"));
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 12, 17)) << "the day hint is the default day";

    // The day and the list that came with it go together. The text stays and is parsed again at
    // once, so "5pm" moves from 12 March to today, 10 March, with no typing.
    model->clearDayHint();
    EXPECT_FALSE(model->dayHint());
    EXPECT_FALSE(model->calendarOverrideID());
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 10, 17)) << "parsed again without the day";
    EXPECT_EQ(model->placeholder(), QStringLiteral("New event, like \u201CLunch Fri 1pm\u201D"));
}

TEST_F(QuickEntryModelTest, PreparingAnEventOrAReminderWithoutListsTargetsACalendar) {
    model->prepare(berlin(2026, 3, 12), false);
    EXPECT_FALSE(model->calendarOverrideID());
    EXPECT_EQ(model->placeholder(), QStringLiteral("New event on Thu, Mar 12"));

    // The fixture's only reminder list becomes read-only, and reopening makes the model see that.
    // Preparing a reminder then has nothing to target, so it sets no override and the wording
    // falls back to an event.
    folder.setReadOnly(kReminders);
    reopen();
    model->prepare(berlin(2026, 3, 12), true);
    EXPECT_FALSE(model->calendarOverrideID()) << "no writable list";
    EXPECT_EQ(model->placeholder(), QStringLiteral("New event on Thu, Mar 12"));
}

TEST_F(QuickEntryModelTest, ClearingNoDayDoesNothing) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    model->setCalendarOverrideID(kWork);
    QSignalSpy parses(model.get(), &QuickEntryModel::parsedChanged);
    // Without a day the call has to leave early. If it ran on, it would drop the calendar the user
    // picked, as it does when a day is set, and parse the text again for nothing.
    model->clearDayHint();
    EXPECT_EQ(parses.count(), 0);
    EXPECT_EQ(model->calendarOverrideID(), kWork);
}

TEST_F(QuickEntryModelTest, TextDidChangeParsesTheLineAgainAtTheCurrentTime) {
    model->setText(QStringLiteral("Call the bank in 20 minutes"));
    // Relative times count from the moment of the parse: 10:00 plus 20 minutes is 10:20.
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 10, 10, 20));
    time.advance(10min);
    // Setting the same text again would be ignored, so this call is the way to refresh a line
    // whose meaning depends on the clock. At 10:10 the same words give 10:30, and the stamp moves
    // along with them.
    model->textDidChange();
    EXPECT_EQ(model->draft()->start, berlin(2026, 3, 10, 10, 30));
    EXPECT_EQ(model->parsed()->at, berlin(2026, 3, 10, 10, 10));
}

}  // namespace
}  // namespace quillet::test
