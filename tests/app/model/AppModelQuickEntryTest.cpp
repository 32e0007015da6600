// The app model with the real quick-entry model behind its port: typed text
// becomes an event in the store, the agenda reveals it, and the toast's undo
// and the panel's undo history reach the quick entry.

#include <gtest/gtest.h>

#include "app/model/AppModel.h"
#include "app/model/AppModelFixture.h"
#include "app/model/QuickEntryModelPort.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/StoreFolder.h"
#include "editing/EventSaveOperation.h"
#include "kit/UndoManager.h"
#include "platform/format/CalendarContext.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"

namespace quillet::test {
namespace {

// Builds on the store fixture directly, since it needs the real quick entry instead of the
// recording one. Its makeModel() does not wait for the first load, so a test that reads the agenda
// has to call settleStore() beforehand.
class AppModelQuickEntryTest : public StoreTest {
protected:
    void SetUp() override { work = folder.collection(QStringLiteral("Work"), QStringLiteral("events")); }

    void settleStore() { settleAgenda(*model, *connection); }
    // Looks at timed events only, so an all-day event is never found. It collects every match,
    // which lets a test count copies with the same title.
    QList<AgendaEvent> eventsNamed(const QString& title) const {
        QList<AgendaEvent> found;
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaEvent& e : day.timed())
                if (e.title() == title) found << e;
        return found;
    }
    std::optional<AgendaReminder> reminderNamed(const QString& title) const {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaReminder& r : day.reminders)
                if (r.title == title) return r;
        return std::nullopt;
    }
    // A deletion takes two steps, the question and its answer. The reload afterwards makes the
    // agenda show what the store really holds, also when the deletion failed.
    void deleteItem(const AppModel::PendingDeletion& item) {
        model->requestDeletion(item);
        model->confirmDeletion(EditAnswer::deleteItem);
        settleStore();
    }

    AppModel& makeModel() {
        connection = folder.open(false);
        // The factory runs with the model's own calendar store, so the quick entry and the agenda
        // work on the same one.
        AppModel::Services services{*connection, time, defaults, [this](CalendarStore& store) {
                                        auto port = std::make_unique<QuickEntryModelPort>(QuickEntryModel::Services{
                                            store, time, defaults, *languageModel, fixedCalendar(berlinCalendar())});
                                        // The pointer is taken before the port is handed over. It
                                        // does not own the quick entry and is valid only as long
                                        // as the app model that received the port.
                                        entry = &port->model();
                                        return port;
                                    }};
        services.beep = [this] { ++beeps; };
        model = std::make_unique<AppModel>(std::move(services));
        // With this manager attached, additions typed into the quick entry become steps in `undo`,
        // where the tests can look at them and trigger them.
        model->setUndoManager(&undo);
        return *model;
    }

    // Types the text and commits it, then waits for the answer. The commit finishes asynchronously
    // and some of its work may sit on the fake scheduler, which moves only when told to, so every
    // poll also runs what is due. An empty result means that nothing was added.
    std::optional<QuickEntryModel::Confirmation> add(const QString& text) {
        entry->setText(text);
        bool finished = false;
        std::optional<QuickEntryModel::Confirmation> result;
        entry->commit([&](std::optional<QuickEntryModel::Confirmation> c) {
            finished = true;
            result = std::move(c);
        });
        EXPECT_TRUE(waitFor([&] {
            time.runDue();
            return finished;
        }));
        return result;
    }

    // A fixed zone and language keep phrases such as "Fri 1pm" independent of the machine that
    // runs the tests.
    static format::CalendarContext berlinCalendar() {
        return format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    }

    QString work;
    // The backend reports that no language model is configured, so the texts in these tests have
    // to be understood without one.
    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time, model::Availability::notConfigured);
    std::unique_ptr<model::LanguageModel> languageModel = std::make_unique<model::LanguageModel>(backend);
    // Members are destroyed in reverse order, so `model` goes first, while the undo manager and
    // the language model that its quick entry refers to still exist. Keep them declared above it.
    UndoManager undo;
    QuickEntryModel* entry = nullptr;
    std::unique_ptr<AppModel> model;
    int beeps = 0;
};

TEST_F(AppModelQuickEntryTest, TypedTextBecomesAnEventThatTheToastCanUndo) {
    AppModel& app = makeModel();
    const auto added = add(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->title, QStringLiteral("Lunch"));
    // Tuesday 10 March 2026 10:00 in Berlin: Friday is the 13th.
    EXPECT_EQ(added->start, berlin(2026, 3, 13, 13));
    // Reading through a newly opened connection shows that the event has reached the folder and
    // not just the model's memory.
    ASSERT_TRUE(folder.open(false)->event(added->eventIdentifier).has_value());

    const std::optional<QuickEntryConfirmation> shown = app.quickEntry().confirmation();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, QuickEntryConfirmation::Kind::event);
    // The port's confirmation must carry the same agenda id as the quick entry's own, because that
    // id is what links the toast to the event in the agenda.
    EXPECT_EQ(shown->agendaEventID, added->agendaEventID);
    EXPECT_TRUE(undo.canUndo());

    // A toast that was replaced since does nothing; the one on show undoes.
    app.quickEntry().undoConfirmation(QUuid::createUuid());
    EXPECT_TRUE(folder.open(false)->event(added->eventIdentifier).has_value());
    app.quickEntry().undoConfirmation(shown->id);
    // The undo removes the event asynchronously, so the folder is read afresh at each poll until
    // the event is gone.
    EXPECT_TRUE(waitFor([&] {
        time.runDue();
        return !folder.open(false)->event(added->eventIdentifier).has_value();
    }));
}

TEST_F(AppModelQuickEntryTest, OpeningThePanelEmptiesTheQuickEntryUndoHistory) {
    AppModel& app = makeModel();
    ASSERT_TRUE(add(QStringLiteral("Standup tomorrow 9am")).has_value());
    // The quick entry keeps tokens of its own beside the undo manager. They must exist before the
    // opening, or finding none afterwards would prove nothing.
    ASSERT_FALSE(entry->undoTokens().isEmpty());
    app.panelDidOpen();
    EXPECT_TRUE(entry->undoTokens().isEmpty());
}

// Deleting and moving register no undo of their own: after one of them an
// undo would reach an older addition that the user no longer has in mind, so
// a delete or a move that succeeds empties the history, as opening an editor
// does. One that fails leaves it.
enum class LaterAction { deleteEvent, deleteReminder, deleteOneOfTwoCopies, move, failedDelete, failedMove };

// `empties` stands for success as well: the test expects a beep exactly when it is false.
struct UndoAfterCase {
    const char* name;
    LaterAction action;
    bool empties;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name in its
// messages instead of the raw bytes.
void PrintTo(const UndoAfterCase& c, std::ostream* os) { *os << c.name; }

class UndoAfterActionTest : public AppModelQuickEntryTest, public testing::WithParamInterface<UndoAfterCase> {
protected:
    // The base set-up comes first because it creates the Work calendar that the events below are
    // written to. Everything is on disk before the test builds its model, so the first load
    // already sees it.
    void SetUp() override {
        AppModelQuickEntryTest::SetUp();
        home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        shared = folder.collection(QStringLiteral("Shared"), QStringLiteral("events"));
        // The read-only calendar is what makes the two failing actions fail: its own event cannot
        // be deleted, and no other event can be moved into it.
        folder.setReadOnly(shared);
        const QString lists = folder.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
        folder.writeEvent(work, {"other", "Other", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 16)});
        folder.writeEvent(shared, {"fixed", "Fixed", berlin(2026, 3, 10, 17), berlin(2026, 3, 10, 18)});
        folder.writeTodo(lists, IcsTodo{"task", "Task", berlin(2026, 3, 10), true});
    }

    // Carries out one action and waits until its outcome is settled. A failed ASSERT leaves only
    // this function, not the test that called it.
    void act(LaterAction action) {
        const AgendaEvent other = eventsNamed("Other").value(0);
        switch (action) {
        case LaterAction::deleteEvent: deleteItem(AppModel::PendingDeletion::event(other)); break;
        case LaterAction::deleteReminder:
            ASSERT_TRUE(reminderNamed("Task"));
            deleteItem(AppModel::PendingDeletion::reminder(*reminderNamed("Task")));
            ASSERT_FALSE(reminderNamed("Task"));
            break;
        case LaterAction::deleteOneOfTwoCopies:
            // The copy has the same title, so only the count tells the two apart: it goes from one
            // to two and back to one. This shows that the deletion takes a single event and not
            // all that look alike.
            model->duplicate(other);
            settleStore();
            ASSERT_EQ(eventsNamed("Other").size(), 2);
            deleteItem(AppModel::PendingDeletion::event(other));
            ASSERT_EQ(eventsNamed("Other").size(), 1);
            break;
        case LaterAction::move:
            model->move(other, home);
            // A move is saved in the background. Reloading before the save has ended could still
            // show the event in its old calendar.
            ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
            settleStore();
            ASSERT_EQ(eventsNamed("Other").value(0).calendarID(), QStringLiteral("Home"));
            break;
        case LaterAction::failedDelete:
            deleteItem(AppModel::PendingDeletion::event(eventsNamed("Fixed").value(0)));
            break;
        case LaterAction::failedMove:
            model->move(other, QStringLiteral("Shared"));
            ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
            break;
        }
    }

    QString home;
    QString shared;
};

TEST_P(UndoAfterActionTest, OnlyWhatSucceedsEmptiesTheHistory) {
    const UndoAfterCase& c = GetParam();
    makeModel();
    settleStore();
    ASSERT_EQ(eventsNamed("Other").size(), 1);
    // This addition is the older step that a later undo must not reach once another action has
    // succeeded.
    const auto added = add(QStringLiteral("Probe A tomorrow 9am"));
    ASSERT_TRUE(added.has_value());
    settleStore();
    ASSERT_TRUE(undo.canUndo());

    act(c.action);
    // A failure is reported by exactly one beep. The undo manager and the quick entry's tokens
    // have to agree: both emptied after a success, both untouched after a failure.
    EXPECT_EQ(beeps, c.empties ? 0 : 1);
    EXPECT_EQ(undo.canUndo(), !c.empties);
    EXPECT_EQ(entry->undoTokens().isEmpty(), c.empties);

    // Taken after the action and before the undo, so the comparison at the end sees only what the
    // undo changed.
    const QList<AgendaEvent> others = eventsNamed("Other");
    const std::optional<AgendaReminder> task = reminderNamed("Task");
    // Called in every case, also with an empty history, where it must do nothing.
    undo.undo();
    if (!c.empties) {
        EXPECT_TRUE(waitFor([&] {
            time.runDue();
            return !folder.open(false)->event(added->eventIdentifier).has_value();
        })) << "the undo reaches the addition";
    } else {
        // There is no event to wait for when nothing should happen. The pause and the run of due
        // work give a mistaken undo the chance to show itself before the folder is checked.
        settle(200);
        time.runDue();
        EXPECT_TRUE(folder.open(false)->event(added->eventIdentifier).has_value()) << "nothing is undone";
    }
    settleStore();
    EXPECT_EQ(eventsNamed("Other"), others) << "what the action left stays as it is";
    EXPECT_EQ(reminderNamed("Task").has_value(), task.has_value());
}

// Four actions succeed and empty the history. The two aimed at the read-only calendar fail and
// leave it, so the addition can still be undone.
INSTANTIATE_TEST_SUITE_P(
    Actions, UndoAfterActionTest,
    testing::Values(UndoAfterCase{"deleteEvent", LaterAction::deleteEvent, true},
                    UndoAfterCase{"deleteReminder", LaterAction::deleteReminder, true},
                    UndoAfterCase{"deleteOneOfTwoCopies", LaterAction::deleteOneOfTwoCopies, true},
                    UndoAfterCase{"move", LaterAction::move, true},
                    UndoAfterCase{"failedDelete", LaterAction::failedDelete, false},
                    UndoAfterCase{"failedMove", LaterAction::failedMove, false}),
    [](const testing::TestParamInfo<UndoAfterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::test
