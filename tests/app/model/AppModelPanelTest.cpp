// The panel opening and closing: the kept state, its reset and the undo
// history that every opening empties.

#include "app/model/AppModelFixture.h"

#include "calendar/PreferenceDefaults.h"
#include "editing/EventSaveOperation.h"

#include <limits>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;
using Route = AppModel::Route;

class AppModelPanelTest : public test::AppModelTest {
protected:
    // Returns a copy taken from the agenda as it is now, so the model must have loaded the event.
    // If it is missing, the failure is recorded and an empty event is returned.
    AgendaEvent alpha() {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.event() && item.event()->title() == "Alpha") return *item.event();
        ADD_FAILURE() << "no Alpha";
        return {};
    }

    // Leaves the panel in a state a reset would undo: the detail of Alpha
    // highlighted, the overdue group expanded, April shown.
    void leaveState() {
        // The opening has to come first, because a model's first opening resets everything set
        // before it. The closing at the end starts the pause that the next opening measures.
        model->panelDidOpen();
        model->setRoute(Route::detail(alpha()));
        model->setHighlightedEventID(alpha().id());
        model->setShowsOverdueReminders(true);
        model->stepMonth(1);
        model->panelDidClose();
    }

    // All four parts must be back at their defaults, so a negated result only says that at least
    // one of them survived. The month is compared with the first day of the selected date's month,
    // not with a fixed date.
    bool wasReset() const {
        return model->route() == Route::agenda() && !model->highlightedEventID() &&
               !model->showsOverdueReminders() && model->displayedMonth() == model->calendar().interval(
                   format::Unit::Month, model->selectedDate())->start;
    }
};

// The minutes are a signed 64-bit number so that a case can hold a negative preference or the
// largest possible one.
struct KeptCase {
    const char* name;
    QDateTime closed;
    std::chrono::milliseconds pause;
    qint64 minutes;
    bool kept;
};

class AppModelKeptStateTest : public AppModelPanelTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(AppModelKeptStateTest, TheStateSurvivesOnlyAShortPauseOnTheSameDay) {
    const KeptCase c = GetParam();
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    defaults.setValue(QString(prefs::keepsStateMinutes), c.minutes);
    makeModel();
    // The clock is set after the model has loaded, so the closing time can differ per case while
    // the agenda is loaded at the fixture's usual time.
    time.setNow(c.closed);
    leaveState();
    time.advance(c.pause);
    model->panelDidOpen();
    EXPECT_EQ(!wasReset(), c.kept);
    EXPECT_TRUE(model->isPanelOpen());
    // The model's own time moves on at every opening, whether or not the state was kept.
    EXPECT_EQ(model->now(), time.now());
}

// The pause must be strictly shorter than the preference: with 2 minutes, 90 s keeps the state and
// 120 s does not. Closing at 23:59:30 and waiting 40 s ends at 00:00:10 the next day, which resets
// despite the short pause. Zero and negative minutes never keep it. The largest value would
// overflow if simply turned into seconds or milliseconds, yet must still count as a long time;
// three hours from 10:00 stay within the day.
INSTANTIATE_TEST_SUITE_P(
    Pauses, AppModelKeptStateTest,
    testing::Values(KeptCase{"90s", berlin(2026, 3, 10, 10), 90s, 2, true},
                    KeptCase{"120s", berlin(2026, 3, 10, 10), 120s, 2, false},
                    KeptCase{"midnight", berlin(2026, 3, 10, 23, 59, 30), 40s, 2, false},
                    KeptCase{"zero", berlin(2026, 3, 10, 10), 1s, 0, false},
                    KeptCase{"negative", berlin(2026, 3, 10, 10), 1s, -5, false},
                    KeptCase{"huge", berlin(2026, 3, 10, 10), 3h, std::numeric_limits<qint64>::max(), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppModelPanelTest, TheFirstOpeningAlwaysResets) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    makeModel();
    // The state is set without any opening or closing before it, so there is no pause to measure
    // and the reset cannot depend on one.
    model->setRoute(Route::detail(alpha()));
    model->setShowsOverdueReminders(true);
    model->panelDidOpen();
    EXPECT_TRUE(wasReset());
    ASSERT_TRUE(model->scrollRequest());
    EXPECT_FALSE(model->scrollRequest()->animated);
    EXPECT_EQ(model->scrollRequest()->target, berlin(2026, 3, 10));
}

TEST_F(AppModelPanelTest, AnEditorWithUnsavedEditsSurvivesTheReset) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    makeModel();
    model->panelDidOpen();
    model->edit(alpha(), false);
    ASSERT_EQ(model->route().kind(), Route::Kind::editEvent);
    model->setHasUnsavedEdits(true);
    model->setShowsOverdueReminders(true);
    // Choosing 2 May gives the reset a picked day to clear, while the unsaved editor stays the
    // current route.
    model->newItem(berlin(2026, 5, 2), false);
    model->setHighlightedEventID(alpha().id());
    model->panelDidClose();
    time.advance(10min);
    // Drops what the first opening recorded, so the day hint found below must have been cleared by
    // the second one.
    quick->calls.clear();
    model->panelDidOpen();
    // The reset is partial here: the editor and the highlight stay, while the overdue group, the
    // day hint, the picked day and the selected date go back to their defaults.
    EXPECT_EQ(model->route().kind(), Route::Kind::editEvent);
    EXPECT_EQ(model->highlightedEventID(), alpha().id());
    EXPECT_FALSE(model->showsOverdueReminders());
    EXPECT_TRUE(quick->calls.contains("clearDayHint"));
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 10));
    EXPECT_FALSE(model->pickedDay());
    EXPECT_TRUE(model->scrollRequest());
}

TEST_F(AppModelPanelTest, TheDeleteQuestionIsGoneAfterClosingEvenInTheKeptState) {
    folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
    makeModel();
    model->panelDidOpen();
    // Asking for the deletion also highlights the event. Nothing else in this test sets the
    // highlight, so finding it after reopening proves that the state was kept and that only the
    // question was dropped.
    model->requestDeletion(AppModel::PendingDeletion::event(alpha()));
    model->panelDidClose();
    EXPECT_FALSE(model->pendingDeletion());
    EXPECT_EQ(model->closedAt(), time.now());
    time.advance(5s);
    model->panelDidOpen();
    EXPECT_EQ(model->highlightedEventID(), alpha().id()) << "kept";
    EXPECT_FALSE(model->pendingDeletion());
}

TEST_F(AppModelPanelTest, EveryOpeningEmptiesTheUndoHistoryAndParsesAgain) {
    makeModel();
    UndoManager manager;
    model->setUndoManager(&manager);
    manager.registerUndo(nullptr, [] { return true; });
    model->panelDidOpen();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(quick->calls.filter("clearUndoTokens").size(), 1);
    EXPECT_EQ(quick->calls.filter("textDidChange").size(), 1);
    EXPECT_EQ(quick->calls.filter("prewarm").size(), 1);

    model->panelDidClose();
    // The first opening emptied the history, so a new step is needed for the second one to have
    // something to remove.
    manager.registerUndo(nullptr, [] { return true; });
    quick->committing = true;
    time.advance(5s);
    model->panelDidOpen();
    EXPECT_FALSE(manager.canUndo()) << "kept state too";
    // The recorded calls cover both openings, so a count of one means that the second added none.
    // Text that is being committed must not be parsed anew.
    EXPECT_EQ(quick->calls.filter("textDidChange").size(), 1) << "no re-parse while committing";
}

TEST_F(AppModelPanelTest, OpeningReloadsTheStore) {
    makeModel();
    // The generation is compared right after the opening, without waiting, so it has to move when
    // the reload starts. The settling at the end lets that load finish before the fixture is torn
    // down.
    const qint64 generation = model->store().feed().generation();
    model->panelDidOpen();
    EXPECT_GT(model->store().feed().generation(), generation);
    settleStore();
}

}  // namespace
}  // namespace quillet
