// The event editor in the app, on a real store folder read back by khal:
// the session it starts from, the submit decision, saving this event or the
// future ones, moving a series, deleting, the Calendar hand-off with each
// answer and with a dismissal, failures, and saves that end after their
// editor was left or a delete came in between.

#include "app/model/AppEditorHost.h"

#include "app/model/AppModelFixture.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReaderHold.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/WriteFixtures.h"
#include "editing/EventEditor.h"
#include "editing/EventSaveOperation.h"
#include "platform/store/support/CompatTools.h"

#include <QFile>
#include <QFileInfo>

// A macro because GTEST_SKIP() returns from the function it stands in, so a helper function would
// leave only itself. The tests that compare khal's listing put it first, before they open an
// editor. Tests that look only at the model or the file bytes run without khal.
#define QUILLET_REQUIRE_KHAL() \
    if (!::quillet::test::CompatTools::khalInstalled()) GTEST_SKIP() << "khal is not installed"

namespace quillet {
namespace {

using test::berlin;
using test::IcsEvent;
using Route = AppModel::Route;
using Kind = AppModel::Route::Kind;

using test::ReaderHold;

// Both properties give the same coordinates, and each line ends in CRLF because the text is pasted
// as it stands into an event. A later test searches the saved file for these exact bytes. The
// second line is 83 characters long, so a save that folded it, or wrote something between the two,
// would fail there.
const QString kPlace = QStringLiteral(
    "GEO:52.5163;13.3777\r\n"
    "X-APPLE-STRUCTURED-LOCATION;VALUE=URI;X-TITLE=Brandenburger Tor:geo:52.5163,13.3777\r\n");

// The model and khal read the same folder, so what the editor saved is checked by a second reader
// and not by the store that wrote it. Every test starts with one single event and one weekly
// series in the work calendar, and an empty home calendar.
class EventEditorTest : public test::AppModelTest {
protected:
    // The files are written before makeModel(), so no test has to call reread() for them. The
    // panel opens last because it needs the model.
    void SetUp() override {
        AppModelTest::SetUp();
        home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        tools.addCalendar(QStringLiteral("work"), folder.root() + u'/' + work);
        tools.addCalendar(QStringLiteral("home"), folder.root() + u'/' + home);
        // The location text and the title of the place differ on purpose of the checks: "Pariser
        // Platz" is what the field shows, "Brandenburger Tor" is what the map is opened with.
        folder.writeEvent(work, {"lunch", "Lunch", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13), false,
                                 QStringLiteral("LOCATION:Pariser Platz\r\n") + kPlace});
        // Five Tuesdays from 10 March, 09:00–10:00.
        test::writeRawItem(folder, work, QStringLiteral("standup"),
                           test::berlinVevent(QStringLiteral("standup"), QStringLiteral("Standup"),
                                              berlin(2026, 3, 10, 9), QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5\r\n")));
        // The series falls on 10, 17, 24 and 31 March and 7 April. Summer time starts in Berlin on
        // 29 March, so the last two are an hour earlier in UTC while still at 09:00 local time.
        makeModel();
        model->panelDidOpen();
    }

    // Loads a day on each side of the start, waits for the store, then takes the event whose title
    // and start both match. The title alone is not enough, since the occurrences of a series share
    // it.
    AgendaEvent occurrence(const QString& title, const QDateTime& start) {
        model->store().ensureLoaded({start.addDays(-1), start.addDays(1)});
        settleStore();
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.event() && item.event()->title() == title && item.event()->start == start)
                    return *item.event();
        // Falls back to the store's own events of that day when no agenda row matched.
        for (const AgendaEvent& e : model->store().events(start))
            if (e.title() == title && e.start == start) return e;
        // A fatal assertion cannot be used in a function that returns a value, so this records the
        // failure and hands back an empty event.
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }

    // The editor of the occurrence, opened from its agenda row.
    EventEditor& open(const QString& title, const QDateTime& start) {
        model->open(occurrence(title, start));
        EXPECT_EQ(model->route().kind(), Kind::editEvent);
        // The editor belongs to the host. The tests drop an earlier reference once they open
        // another event, and code added here should do the same.
        EventEditor* editor = model->editorHost().eventEditor();
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // Runs the event loop until the running save has ended.
    bool saved() { return test::waitFor([&] { return !model->eventSave().isSaving(); }); }

    // Reads the bytes from disk without going through the store. A missing or unreadable file
    // gives an empty array.
    QByteArray fileOf(const QString& collection, const QString& uid) const {
        QFile file(folder.root() + u'/' + collection + u'/' + uid + QStringLiteral(".ics"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives one line per occurrence, such as "2026-03-10T09:00 Standup". The window of March and
    // April covers the whole series and leaves three more Tuesdays after its end, so a series that
    // runs too long shows up as extra lines.
    QStringList khal(const QStringList& calendars = {}) {
        QStringList out;
        for (const test::KhalEvent& e : tools.khalList(QDate(2026, 3, 1), QDate(2026, 4, 30), calendars))
            out << e.start + u' ' + e.title;
        return out;
    }

    // Reads the folder afresh after the test wrote into it.
    void reread() {
        // The reset comes before the reload so that the reload takes in what the test has just
        // written.
        connection->reset();
        reload();
    }

    // The target for moves. The same string serves as the folder's name on disk and as the
    // calendar's ID in the editor.
    QString home;
    // Knows the two folders under the names "work" and "home", which are what khal() takes,
    // whatever the collections are called on disk.
    test::CompatTools tools;
};

// ---- the session --------------------------------------------------------------------------

TEST_F(EventEditorTest, TheSessionCarriesThePlaceTheAvailabilitiesAndWhetherNotesAreFormatted) {
    // The two notes differ in kind: the first holds a real HTML paragraph, the second plain text
    // with an ampersand and a word in angle brackets. Looking for a "<" would therefore not be
    // enough to tell them apart.
    folder.writeEvent(work, {"html", "Formatted", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16), false,
                             QStringLiteral("DESCRIPTION:<p>Agenda</p>\r\n")});
    folder.writeEvent(work, {"plain", "Plain", berlin(2026, 3, 10, 17), berlin(2026, 3, 10, 18), false,
                             QStringLiteral("DESCRIPTION:Tom & Jerry <bold>\r\n")});
    reread();
    EventEditor& lunch = open("Lunch", berlin(2026, 3, 10, 12));
    // Fatal, because the next lines read through the optional.
    ASSERT_TRUE(lunch.session().place.has_value());
    EXPECT_EQ(lunch.session().place->title, QStringLiteral("Brandenburger Tor"));
    EXPECT_DOUBLE_EQ(lunch.session().place->latitude, 52.5163);
    EXPECT_DOUBLE_EQ(lunch.session().place->longitude, 13.3777);
    // The lists are compared in order, so Busy has to come before Free.
    EXPECT_EQ(lunch.session().availabilities,
              (QList<store::Availability>{store::Availability::Busy, store::Availability::Free}));
    EXPECT_FALSE(lunch.session().notesAreHTML);
    EXPECT_TRUE(lunch.showsMap());

    EXPECT_TRUE(open("Formatted", berlin(2026, 3, 10, 15)).session().notesAreHTML);
    EventEditor& plain = open("Plain", berlin(2026, 3, 10, 17));
    EXPECT_FALSE(plain.session().notesAreHTML);
    EXPECT_FALSE(plain.session().place.has_value());
}

TEST_F(EventEditorTest, TheMapFollowsTheLocationTextAndOpensMaps) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    // The map shows while the text equals the stored location. One added character hides it and
    // typing the old text back brings it out again, so the place has to survive the edit in
    // between.
    editor.setLocation(QStringLiteral("Pariser Platz 1"));
    EXPECT_FALSE(editor.showsMap());
    editor.setLocation(QStringLiteral("Pariser Platz"));
    EXPECT_TRUE(editor.showsMap());
    editor.openMap();
    // The map gets the place's title and coordinates, not the text of the location field.
    EXPECT_EQ(maps, QStringList{QStringLiteral("Brandenburger Tor|52.5163|13.3777")});
}

// ---- the submit decision ------------------------------------------------------------------

TEST_F(EventEditorTest, TheSubmitDecision) {
    using Submit = EventEditor::Submit;
    // Built by hand, since decide() works on the fields, the session and a flag alone and needs no
    // store or open editor.
    EventEditSession session;
    session.original.start = berlin(2026, 3, 10, 9);
    session.original.end = berlin(2026, 3, 10, 10);
    session.original.calendarID = work;
    // Copies the original fields and applies one change, so each case below differs from the
    // session in a single respect.
    const auto with = [&](auto change) {
        EventFields f = session.original;
        change(f);
        return f;
    };
    const EventFields renamed = with([](EventFields& f) { f.title = QStringLiteral("Renamed"); });
    const EventFields inverted = with([](EventFields& f) { f.end = f.start.addSecs(-1); });
    const EventFields zero = with([](EventFields& f) { f.end = f.start; });
    const EventFields badURL = with([](EventFields& f) { f.url = QStringLiteral("exa mple"); });
    const EventFields weekly = with([](EventFields& f) { f.repetition = Repetition::weekly; });
    const EventFields moved = with([&](EventFields& f) { f.calendarID = home; });

    // With the flag set even a valid change is ignored. The same fields give saveThisEvent further
    // down, where the flag is false.
    EXPECT_EQ(EventEditor::decide(renamed, session, true), Submit::ignored);
    EXPECT_EQ(EventEditor::decide(inverted, session, false), Submit::refused);
    EXPECT_EQ(EventEditor::decide(badURL, session, false), Submit::refused);
    EXPECT_EQ(EventEditor::decide(session.original, session, false), Submit::unchanged);
    EXPECT_EQ(EventEditor::decide(zero, session, false), Submit::saveThisEvent) << "an end at the start is valid";
    EXPECT_EQ(EventEditor::decide(renamed, session, false), Submit::saveThisEvent);
    // From here on the same rename leads to a question. A new repetition or another calendar
    // concerns the series and not one occurrence, so those two skip the question and go straight
    // to the future events.
    session.isRepeating = true;
    EXPECT_EQ(EventEditor::decide(renamed, session, false), Submit::ask);
    EXPECT_EQ(EventEditor::decide(weekly, session, false), Submit::saveFutureEvents);
    EXPECT_EQ(EventEditor::decide(moved, session, false), Submit::saveFutureEvents);
}

TEST_F(EventEditorTest, AnEndBeforeTheStartOrAnInvalidURLOnlyBeeps) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    const QByteArray before = fileOf(work, "lunch");
    // One second before the start at 12:00:00, the closest refused value at this precision. The
    // valid end set below lies exactly on the start.
    editor.setEndTime(berlin(2026, 3, 10, 11, 59, 59));
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.isDoneEnabled());
    editor.submit();
    EXPECT_EQ(beeps, 1);
    // The end has to be valid again before the URL is tried, otherwise the second beep could still
    // come from the times.
    editor.setEndTime(berlin(2026, 3, 10, 12));
    EXPECT_TRUE(editor.canSave()) << "an end at the start is valid";

    // The space inside the host name is what makes the URL invalid.
    editor.setUrl(QStringLiteral("http://exa mple.org"));
    EXPECT_TRUE(editor.isURLInvalid());
    EXPECT_FALSE(editor.canSave());
    editor.submit();
    EXPECT_EQ(beeps, 2);
    EXPECT_FALSE(model->eventSave().isSaving());
    EXPECT_TRUE(editor.errorMessage().isEmpty()) << "no message";
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
    // Leaves time for a wrongly started save to reach the disk before the bytes are compared.
    test::settle(50);
    EXPECT_EQ(fileOf(work, "lunch"), before);
}

TEST_F(EventEditorTest, AnUnchangedSubmitWritesNothingAndShowsTheEvent) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    // Read before submit(), which leaves the editor.
    const QString id = editor.session().event.id();
    const QByteArray before = fileOf(work, "lunch");
    editor.submit();
    EXPECT_EQ(model->route().kind(), Kind::agenda);
    EXPECT_EQ(model->highlightedEventID(), id);
    EXPECT_EQ(fileOf(work, "lunch"), before);

    // The same unchanged submit, now with true as the second argument of edit(). Where the editor
    // returns to depends on where it was opened from, not on what was changed.
    model->edit(occurrence("Lunch", berlin(2026, 3, 10, 12)), true);
    model->editorHost().eventEditor()->submit();
    EXPECT_EQ(model->route().kind(), Kind::detail) << "opened from the detail view";
}

// ---- saving --------------------------------------------------------------------------------

TEST_F(EventEditorTest, ASavedTitleAndStartReadInKhal) {
    QUILLET_REQUIRE_KHAL();
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Long lunch"));
    editor.setStart(berlin(2026, 3, 10, 13));
    // Moving the start keeps the length: 12:00–13:00 becomes 13:00–14:00 without the end being
    // set.
    EXPECT_EQ(editor.end(), berlin(2026, 3, 10, 14));
    EXPECT_TRUE(model->hasUnsavedEdits());
    editor.submit();
    // submit() returns while the save is still running, so the tests wait with saved() before they
    // look at the result.
    EXPECT_TRUE(model->eventSave().isSaving());
    editor.submit();  // a second submit starts nothing
    ASSERT_TRUE(saved());
    EXPECT_EQ(model->route().kind(), Kind::agenda);
    EXPECT_FALSE(model->hasUnsavedEdits());
    EXPECT_TRUE(khal({"work"}).contains(QStringLiteral("2026-03-10T13:00 Long lunch")));
}

TEST_F(EventEditorTest, ARepeatingEventAsksAndOnlyThisEventWritesAnOverride) {
    QUILLET_REQUIRE_KHAL();
    EventEditor& editor = open("Standup", berlin(2026, 3, 17, 9));
    editor.setTitle(QStringLiteral("Planning"));
    editor.submit();
    // Fatal, because the question is read through the optional on the next line.
    ASSERT_TRUE(editor.question().question().has_value());
    EXPECT_EQ(*editor.question().question(), EditQuestion::saveRepeating());
    EXPECT_FALSE(model->eventSave().isSaving()) << "nothing is written before the answer";
    editor.question().choose(EditAnswer::thisEvent);
    ASSERT_TRUE(saved());
    // The whole list is compared, not just the new line. It shows that 17 March appears once, with
    // the override in place of the series' own occurrence, and that the other four are untouched.
    EXPECT_EQ(khal({"work"}), (QStringList{"2026-03-10T09:00 Standup", "2026-03-10T12:00 Lunch",
                                          "2026-03-17T09:00 Planning", "2026-03-24T09:00 Standup",
                                          "2026-03-31T09:00 Standup", "2026-04-07T09:00 Standup"}));
}

TEST_F(EventEditorTest, AllFutureEventsFromALaterOccurrenceSplitsTheSeries) {
    QUILLET_REQUIRE_KHAL();
    EventEditor& editor = open("Standup", berlin(2026, 3, 24, 9));
    editor.setTitle(QStringLiteral("Planning"));
    editor.submit();
    editor.question().choose(EditAnswer::futureEvents);
    ASSERT_TRUE(saved());
    // Two occurrences stay in the old series and three go to the new one. If the new series had
    // kept COUNT=5, it would run on to 14 and 21 April, which the window would show.
    EXPECT_EQ(khal({"work"}), (QStringList{"2026-03-10T09:00 Standup", "2026-03-10T12:00 Lunch",
                                          "2026-03-17T09:00 Standup", "2026-03-24T09:00 Planning",
                                          "2026-03-31T09:00 Planning", "2026-04-07T09:00 Planning"}));
}

TEST_F(EventEditorTest, ARepetitionChangeIsSavedForTheFutureWithoutAQuestion) {
    QUILLET_REQUIRE_KHAL();
    // Opened from the first occurrence, so the future events are the whole series and one Standup
    // is left once it no longer repeats.
    EventEditor& editor = open("Standup", berlin(2026, 3, 10, 9));
    editor.chooseRepetition(QString::number(int(Repetition::never)));
    EXPECT_EQ(editor.fields().repetition, Repetition::never);
    editor.submit();
    EXPECT_FALSE(editor.question().isPending());
    ASSERT_TRUE(saved());
    EXPECT_EQ(khal({"work"}), (QStringList{"2026-03-10T09:00 Standup", "2026-03-10T12:00 Lunch"}));
}

TEST_F(EventEditorTest, ASeriesMovedToAnotherCalendarMovesWhole) {
    QUILLET_REQUIRE_KHAL();
    // Opened from the second occurrence, yet all five move, the one on 10 March included. A move
    // does not split the series the way a new title for the future does.
    EventEditor& editor = open("Standup", berlin(2026, 3, 17, 9));
    editor.setCalendarID(home);
    EXPECT_EQ(editor.calendarTitle(), QStringLiteral("Home"));
    editor.submit();
    EXPECT_FALSE(editor.question().isPending());
    ASSERT_TRUE(saved());
    EXPECT_EQ(khal({"home"}).size(), 5);
    EXPECT_EQ(khal({"work"}), QStringList{"2026-03-10T12:00 Lunch"});
}

// ---- deleting ------------------------------------------------------------------------------

TEST_F(EventEditorTest, DeletingThisEventOrTheFutureOnes) {
    QUILLET_REQUIRE_KHAL();
    EventEditor& editor = open("Standup", berlin(2026, 3, 17, 9));
    editor.requestDelete();
    EXPECT_EQ(*editor.question().question(), EditQuestion::deleteRepeating());
    // Deleting ends within the call, so unlike after a save there is nothing to wait for before
    // khal reads the folder.
    editor.question().choose(EditAnswer::deleteThisEvent);
    EXPECT_EQ(model->route().kind(), Kind::agenda);
    EXPECT_EQ(model->highlightedEventID(), std::nullopt);
    // Five occurrences less the one on 17 March. The filter leaves out Lunch.
    EXPECT_EQ(khal({"work"}).filter("Standup").size(), 4);

    // Deleting from 31 March on also takes 7 April. Of the four that were left, 10 and 24 March
    // remain.
    EventEditor& later = open("Standup", berlin(2026, 3, 31, 9));
    later.requestDelete();
    later.question().choose(EditAnswer::deleteFutureEvents);
    EXPECT_EQ(khal({"work"}).filter("Standup"),
              (QStringList{"2026-03-10T09:00 Standup", "2026-03-24T09:00 Standup"}));
}

TEST_F(EventEditorTest, TheDeleteQuestionNamesTheStoredTitle) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Brunch"));
    EXPECT_EQ(editor.deleteQuestion(), EditQuestion::deleteItem(QStringLiteral("Lunch")));
}

TEST_F(EventEditorTest, AFailedSaveOrDeleteKeepsTheCopyWithOneSentence) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Brunch"));
    // Takes the file away behind the open editor. There is no reload, so the editor still holds
    // the event and finds out only when it writes.
    folder.remove(work, "lunch");
    connection->reset();
    // Used instead of submit() so that the failure also has a pending hand-off to end.
    editor.editInCalendar();
    ASSERT_TRUE(saved());
    EXPECT_EQ(editor.errorMessage(), QStringLiteral("Couldn\u2019t save the event. It has been deleted or changed elsewhere."));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(editor.opensCalendarAfterSaving()) << "a failed save ends the hand-off";
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
    EXPECT_EQ(editor.title(), QStringLiteral("Brunch"));
    EXPECT_TRUE(model->hasUnsavedEdits());

    // The file is still missing, so the delete fails as well. Its sentence takes the place of the
    // save's, and the editor stays open.
    editor.requestDelete();
    editor.question().choose(EditAnswer::deleteItem);
    EXPECT_EQ(editor.errorMessage(),
              QStringLiteral("Couldn\u2019t delete the event. It has been deleted or changed elsewhere."));
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
}

// ---- the two places of the location ---------------------------------------------------------

TEST_F(EventEditorTest, AnEditedLocationDropsTheOldPlaceAndAnUnchangedOneKeepsIt) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Long lunch"));
    editor.submit();
    ASSERT_TRUE(saved());
    QByteArray file = fileOf(work, "lunch");
    // Only the title was changed, so both place properties have to come back byte for byte.
    EXPECT_TRUE(file.contains(kPlace.toUtf8())) << file.toStdString();

    EventEditor& again = open("Long lunch", berlin(2026, 3, 10, 12));
    again.setLocation(QStringLiteral("Unter den Linden"));
    again.submit();
    ASSERT_TRUE(saved());
    file = fileOf(work, "lunch");
    EXPECT_TRUE(file.contains("LOCATION:Unter den Linden"));
    // The search is case-sensitive, so it finds the GEO property but not the "geo:" inside the
    // Apple one. That is why the next line checks for that property by name.
    EXPECT_FALSE(file.contains("GEO")) << file.toStdString();
    EXPECT_FALSE(file.contains("X-APPLE-STRUCTURED-LOCATION"));
    EXPECT_FALSE(open("Long lunch", berlin(2026, 3, 10, 12)).session().place.has_value());
}

// ---- the Calendar hand-off -----------------------------------------------------------------

TEST_F(EventEditorTest, EditInCalendarWithoutChangesOrApplicationShowsTheDetailAndBeeps) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    // Nothing was changed, so there is no save to wait for and the route is already the detail
    // view when the call returns.
    editor.editInCalendar();
    EXPECT_EQ(model->route().kind(), Kind::detail);
    EXPECT_EQ(beeps, 1) << "no calendar application here";
}

TEST_F(EventEditorTest, AnAnswerKeepsTheHandOffForItsSaveAndADismissalEndsIt) {
    struct Case {
        EditAnswer answer;
        QDateTime occurrence;
    };
    // The rounds take the first and the fourth occurrence on purpose of order: after them 10
    // March, 31 March and 7 April are renamed, and 17 March is still called Standup for the last
    // part of the test.
    for (const auto& [answer, start] : {Case{EditAnswer::thisEvent, berlin(2026, 3, 10, 9)},
                                        Case{EditAnswer::futureEvents, berlin(2026, 3, 31, 9)}}) {
        EventEditor& editor = open("Standup", start);
        editor.setTitle(QStringLiteral("Planning %1").arg(int(answer)));
        editor.editInCalendar();
        ASSERT_TRUE(editor.question().isPending());
        EXPECT_TRUE(editor.opensCalendarAfterSaving());
        // The beeps add up over the rounds, so each round compares with its own starting count.
        const int beepsBefore = beeps;
        editor.question().choose(answer);
        EXPECT_FALSE(editor.opensCalendarAfterSaving()) << "the answer's save took its copy";
        ASSERT_TRUE(saved());
        EXPECT_EQ(model->route().kind(), Kind::detail) << int(answer);
        EXPECT_EQ(model->route().detailEvent()->title(), QStringLiteral("Planning %1").arg(int(answer)));
        EXPECT_EQ(beeps, beepsBefore + 1) << "the hand-off found no calendar application";
        model->backToAgenda();
    }

    EventEditor& editor = open("Standup", berlin(2026, 3, 17, 9));
    editor.setTitle(QStringLiteral("Retro"));
    editor.editInCalendar();
    // The dismissal drops the hand-off but not the edit: the submit below still has a change to
    // save and asks again.
    editor.question().dismiss();
    EXPECT_FALSE(editor.opensCalendarAfterSaving());
    editor.submit();
    editor.question().choose(EditAnswer::thisEvent);
    ASSERT_TRUE(saved());
    EXPECT_EQ(model->route().kind(), Kind::agenda) << "a plain submit after the dismissal";
}

TEST_F(EventEditorTest, ShowInCalendarWithoutAnApplicationKeepsTheEditorAndItsEdits) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Brunch"));
    // Unlike editInCalendar(), this saves nothing and leads to no other view, so the very same
    // editor object has to be there afterwards.
    editor.openInApp();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
    EXPECT_EQ(model->editorHost().eventEditor(), &editor);
    EXPECT_EQ(editor.title(), QStringLiteral("Brunch"));
}

TEST_F(EventEditorTest, WithACalendarApplicationTheHandOffClosesThePanelAndOpensIt) {
    int dismissed = 0;
    model->setDismissPanel([&] { ++dismissed; });
    // The installed application leaves this marker file when it starts, which is how the test sees
    // a start in another process.
    const QString marker = installCalendarApp();

    // Show in Calendar: the panel closes, nothing is saved, the edit stays.
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Brunch"));
    const QByteArray before = fileOf(work, "lunch");
    editor.openInApp();
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo::exists(marker); })) << "the calendar application started";
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
    EXPECT_EQ(editor.title(), QStringLiteral("Brunch"));
    EXPECT_EQ(fileOf(work, "lunch"), before);

    // Edit in Calendar: saved first, then the saved event's detail, the
    // panel closed and the application opened.
    QFile::remove(marker);
    editor.editInCalendar();
    ASSERT_TRUE(saved());
    EXPECT_EQ(model->route().kind(), Kind::detail);
    EXPECT_EQ(model->route().detailEvent()->title(), QStringLiteral("Brunch"));
    EXPECT_EQ(dismissed, 2);
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo::exists(marker); }));
    EXPECT_EQ(beeps, 0);
    removeCalendarApp();
}

TEST_F(EventEditorTest, ADetachedOccurrenceHasNoRepeatRowAndIsAskedAbout) {
    // Writes over the series of SetUp() under the same UID, now with a second VEVENT. Its
    // RECURRENCE-ID names the slot it replaces, 17 March at 09:00, and its DTSTART the time it was
    // moved to, 11:00. The editor is therefore opened at 11:00.
    test::writeRawItem(
        folder, work, QStringLiteral("standup"),
        test::berlinVevent(QStringLiteral("standup"), QStringLiteral("Standup"), berlin(2026, 3, 10, 9),
                           QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5\r\n")) +
            QStringLiteral("BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Moved standup\r\n"
                           "RECURRENCE-ID;TZID=Europe/Berlin:20260317T090000\r\n"
                           "DTSTART;TZID=Europe/Berlin:20260317T110000\r\n"
                           "DTEND;TZID=Europe/Berlin:20260317T120000\r\nEND:VEVENT\r\n"));
    reread();
    EventEditor& editor = open("Moved standup", berlin(2026, 3, 17, 11));
    EXPECT_TRUE(editor.session().isDetached);
    EXPECT_TRUE(editor.session().isRepeating);
    EXPECT_EQ(editor.disclosureTitle(), QStringLiteral("URL and Notes"));
    // The extra rows are unfolded first, so the missing repeat row is not just folded away.
    editor.revealMore();
    EXPECT_TRUE(editor.showsMore());
    EXPECT_FALSE(editor.showsRepeat());
    EXPECT_EQ(editor.deleteQuestion(), EditQuestion::deleteRepeating());
    editor.setTitle(QStringLiteral("Standup, later"));
    editor.submit();
    EXPECT_EQ(editor.question().question(), EditQuestion::saveRepeating());
}

// ---- saves that end late --------------------------------------------------------------------

TEST_F(EventEditorTest, EscapeDuringASeriesEndSearchLeavesThePanelWhereEscapeTookIt) {
    EventEditor& editor = open("Standup", berlin(2026, 3, 24, 9));
    // Leaving the editor may destroy it. The guarded pointer turns null in that case, where the
    // plain reference would dangle.
    const QPointer<EventEditor> guard(&editor);
    // From Tuesday to Thursday of the same week. Saved for the future events, this makes the save
    // search for the series' end, which needs the reader held below.
    editor.setStart(berlin(2026, 3, 26, 9));
    const QMap<QString, QByteArray> before = test::filesOf(folder.root());
    {
        // Keeps the store's reader busy until the end of the block, so the search cannot finish
        // before the escape. The wait makes sure the reader is really held before the save starts.
        ReaderHold hold(model->store().reader());
        ASSERT_TRUE(hold.waitUntilHeld());
        editor.submit();
        editor.question().choose(EditAnswer::futureEvents);
        ASSERT_TRUE(model->eventSave().isSaving());
        test::settle(20);  // the save has started its search
        editor.escape();
        EXPECT_EQ(model->route().kind(), Kind::agenda);
        EXPECT_FALSE(model->eventSave().isSaving());
    }
    // The reader is free again. This leaves time for a result of the abandoned search to arrive
    // and do harm before the checks.
    test::settle(300);
    EXPECT_EQ(model->route().kind(), Kind::agenda) << "the late result does not move the panel";
    if (guard) {
        EXPECT_TRUE(guard->errorMessage().isEmpty());
    }
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(test::filesOf(folder.root()), before) << "nothing was written";
}

TEST_F(EventEditorTest, ADeleteDuringASaveCancelsTheSaveFirst) {
    EventEditor& editor = open("Standup", berlin(2026, 3, 24, 9));
    editor.setStart(berlin(2026, 3, 26, 9));
    {
        ReaderHold hold(model->store().reader());
        ASSERT_TRUE(hold.waitUntilHeld());
        editor.submit();
        editor.question().choose(EditAnswer::futureEvents);
        ASSERT_TRUE(model->eventSave().isSaving());
        test::settle(20);
        // Called directly, without the question, while the save still waits for the reader. The
        // delete ends within the call even so.
        editor.deleteEvent(store::Span::FutureEvents);
        EXPECT_FALSE(model->eventSave().isSaving());
        EXPECT_EQ(model->route().kind(), Kind::agenda);
    }
    test::settle(300);
    EXPECT_EQ(model->route().kind(), Kind::agenda);
    EXPECT_EQ(beeps, 0);
    const QByteArray file = fileOf(work, "standup");
    EXPECT_TRUE(file.contains("UNTIL=")) << "the series ends before the deleted occurrence: " << file.toStdString();
    // 26 March is the day the save would have moved the occurrence to.
    EXPECT_FALSE(file.contains("20260326")) << "the cancelled save wrote nothing";
}

TEST_F(EventEditorTest, ClosingAndReopeningThePanelKeepsTheEdit) {
    EventEditor& editor = open("Lunch", berlin(2026, 3, 10, 12));
    editor.setTitle(QStringLiteral("Brunch"));
    model->panelDidClose();
    model->panelDidOpen();
    EXPECT_EQ(model->route().kind(), Kind::editEvent);
    // Fatal, because the reference may be read again only if the host still has the same editor.
    ASSERT_EQ(model->editorHost().eventEditor(), &editor);
    EXPECT_EQ(editor.title(), QStringLiteral("Brunch"));
}

}  // namespace
}  // namespace quillet
