/*
 * Exercises an undo history whose steps are made of callbacks that report success or failure. Undo
 * takes the newest step and runs its callbacks; what they register meanwhile becomes the redo
 * step, and a redo fills the undo side in the same way. Toggle and Addition stand in for model
 * objects that register their own inverses, while other tests register bare lambdas. Snapshots
 * from stateOf compare both sides of the history at once, so a leftover step or name on the side a
 * test is not about shows up too.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <memory>

#include "kit/UndoManager.h"
#include "platform/log/Log.h"

namespace {

using namespace quillet;

// What a caller can see of the manager.
struct State {
    // The four values are compared together, so a test that expects one side to change also checks
    // that the other did not.
    bool canUndo;
    bool canRedo;
    QString undoName;
    QString redoName;
    bool operator==(const State&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable states when a comparison
// fails. It has to stay in the namespace of State for that.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{undo " << s.canUndo << " \"" << s.undoName.toStdString() << "\", redo " << s.canRedo << " \""
        << s.redoName.toStdString() << "\"}";
}

State stateOf(const UndoManager& m) { return {m.canUndo(), m.canRedo(), m.undoActionName(), m.redoActionName()}; }

// The null names here equal the "" written in the tests, since QString compares by content.
const State empty{false, false, {}, {}};

// A toggled flag with an undo that flips it back and registers the opposite,
// as a completed reminder does.
struct Toggle : QObject {
    // Held by reference, so the manager has to outlive this object; the tests declare the manager
    // first.
    UndoManager& manager;
    bool completed = false;
    explicit Toggle(UndoManager& m) : manager(m) {}
    // set(true) registers set(false). Undoing runs that, which registers set(true) again, now as
    // the redo. The same function thus serves both directions and the manager decides which side a
    // registration belongs to.
    void set(bool value) {
        completed = value;
        manager.registerUndo(this, [this, value] {
            set(!value);
            return true;
        });
        // Comes after the registration because a name needs a step to attach to. During an undo it
        // names the redo step being built, replacing the name that step would otherwise take over.
        manager.setActionName(value ? QStringLiteral("Mark as Completed") : QStringLiteral("Mark as Not Completed"));
    }
};

// An added item whose undo can fail (the item changed), registering a redo
// only when it succeeded.
struct Addition : QObject {
    UndoManager& manager;
    bool present = false;
    bool changedSince = false;
    // Records the calls in order, so tests can tell that a redo went through add() and not just
    // that the flag ended up right.
    QStringList log;
    explicit Addition(UndoManager& m) : manager(m) {}
    void add() {
        present = true;
        log << QStringLiteral("add");
        // The result of undoAdd is passed on, which is how the manager learns that an undo failed.
        manager.registerUndo(this, QStringLiteral("Add Event"), [this] { return undoAdd(); });
    }
    // Returns before touching `present` or registering anything if the item has changed, so a
    // failed undo leaves the item in place.
    bool undoAdd() {
        log << QStringLiteral("undo");
        if (changedSince) return false;
        present = false;
        // Registered without a name: the redo step takes the name of the step being undone.
        manager.registerUndo(this, [this] {
            add();
            return true;
        });
        return true;
    }
};

TEST(UndoManager, AdditionUndoRedoCycle) {
    UndoManager manager;
    Addition item(manager);
    EXPECT_EQ(stateOf(manager), empty);
    item.add();
    EXPECT_EQ(stateOf(manager), (State{true, false, "Add Event", ""}));
    EXPECT_TRUE(manager.undo());
    EXPECT_FALSE(item.present);
    // The redo step carries the undone step's name.
    EXPECT_EQ(stateOf(manager), (State{false, true, "", "Add Event"}));
    EXPECT_TRUE(manager.redo());
    EXPECT_TRUE(item.present);
    EXPECT_EQ(stateOf(manager), (State{true, false, "Add Event", ""}));
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(item.log, (QStringList{"add", "undo", "add", "undo"}));
}

TEST(UndoManager, FailedUndoOffersNoRedo) {
    UndoManager manager;
    Addition item(manager);
    item.add();
    item.changedSince = true;
    // The failed step is used up. It is neither kept for another try nor moved to the redo side,
    // as the empty state shows.
    EXPECT_FALSE(manager.undo());
    EXPECT_TRUE(item.present);
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, FailingActionDiscardsWhatItsStepRegistered) {
    UndoManager manager;
    QObject target;
    QStringList ran;
    manager.beginUndoGrouping();
    manager.registerUndo(&target, [&] {
        ran << QStringLiteral("first registered");
        return true;
    });
    manager.registerUndo(&target, [&] {
        ran << QStringLiteral("second registered");
        // Registered before the manager can know that this callback fails, so it has to be thrown
        // away afterwards or a redo would be offered for an undo that did not happen.
        manager.registerUndo(&target, [] { return true; });  // its redo
        return false;
    });
    manager.endUndoGrouping();
    EXPECT_FALSE(manager.undo());
    // Newest first; after the failure nothing else of the step runs.
    EXPECT_EQ(ran, QStringList{"second registered"});
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, FailedRedoOffersNoUndo) {
    UndoManager manager;
    QObject target;
    // Three levels: the outer callback is the undo, the middle one its redo, and the innermost the
    // undo that the redo registers before failing. That last one must be dropped.
    manager.registerUndo(&target, QStringLiteral("Duplicate"), [&] {
        manager.registerUndo(&target, [&] {
            manager.registerUndo(&target, [] { return true; });
            return false;  // the save of the copy failed
        });
        return true;
    });
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(stateOf(manager), (State{false, true, "", "Duplicate"}));
    EXPECT_FALSE(manager.redo());
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, NamesAlternateWhenEachStepRegistersItsOpposite) {
    UndoManager manager;
    Toggle reminder(manager);
    reminder.set(true);
    EXPECT_EQ(stateOf(manager), (State{true, false, "Mark as Completed", ""}));
    EXPECT_TRUE(manager.undo());
    EXPECT_FALSE(reminder.completed);
    // The name differs from the undone step's because Toggle sets its own during the undo;
    // Addition sets none and keeps the old one.
    EXPECT_EQ(stateOf(manager), (State{false, true, "", "Mark as Not Completed"}));
    EXPECT_TRUE(manager.redo());
    EXPECT_TRUE(reminder.completed);
    EXPECT_EQ(stateOf(manager), (State{true, false, "Mark as Completed", ""}));
}

TEST(UndoManager, NewRegistrationClearsRedoButRegistrationDuringRedoDoesNot) {
    UndoManager manager;
    Addition first(manager);
    Addition second(manager);
    first.add();
    second.add();
    // Renames only the newest step, so the two can be told apart below.
    manager.setActionName(QStringLiteral("Add Reminder"));
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.undo());
    // The step undone last is redone first: "Add Event" is on top, with "Add Reminder" beneath it.
    EXPECT_EQ(stateOf(manager), (State{false, true, "", "Add Event"}));
    // Redo re-registers an undo while the other undone step stays redoable.
    ASSERT_TRUE(manager.redo());
    // One redo moved "Add Event" back to the undo side. Its registration came from within the
    // redo, so it did not count as a new edit and "Add Reminder" survived.
    EXPECT_EQ(stateOf(manager), (State{true, true, "Add Event", "Add Reminder"}));
    // A new edit drops what was undone.
    Addition third(manager);
    third.add();
    EXPECT_EQ(stateOf(manager), (State{true, false, "Add Event", ""}));
    EXPECT_FALSE(manager.redo());
}

TEST(UndoManager, GroupsRunAsOneStepNewestFirst) {
    UndoManager manager;
    QObject target;
    QStringList ran;
    manager.beginUndoGrouping();
    manager.registerUndo(&target, [&] {
        ran << "a";
        return true;
    });
    manager.beginUndoGrouping();  // nested groups join the outer one
    manager.registerUndo(&target, [&] {
        ran << "b";
        return true;
    });
    manager.endUndoGrouping();
    // Closing the inner group only lowers the level; the step stays open and still takes "c".
    EXPECT_EQ(manager.groupingLevel(), 1);
    manager.registerUndo(&target, [&] {
        ran << "c";
        return true;
    });
    manager.setActionName(QStringLiteral("Move"));
    // The open group already counts as something to undo, and can be named before it is closed.
    EXPECT_EQ(stateOf(manager), (State{true, false, "Move", ""}));
    manager.endUndoGrouping();
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_TRUE(manager.undo());
    // The order runs across the nesting: "b" from the inner group sits between the outer group's
    // own actions.
    EXPECT_EQ(ran, (QStringList{"c", "b", "a"}));
    // Nothing registered an inverse: nothing to redo.
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, EmptyGroupAddsNoStep) {
    UndoManager manager;
    manager.beginUndoGrouping();
    // A name alone does not make a step, and it must not linger and attach to the next one either.
    manager.setActionName(QStringLiteral("Nothing"));
    manager.endUndoGrouping();
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, UndoClosesAGroupLeftOpen) {
    UndoManager manager;
    QObject target;
    int runs = 0;
    manager.beginUndoGrouping();
    // Increments the count and returns true, so the undo succeeds and the runs can be checked.
    manager.registerUndo(&target, [&] { return ++runs > 0; });
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(runs, 1);
    // Back at zero, so later registrations would not fall into a group that has already been
    // undone.
    EXPECT_EQ(manager.groupingLevel(), 0);
}

TEST(UndoManager, ActionsOfOneTargetCanBeRemoved) {
    UndoManager manager;
    QObject token1;
    QObject token2;
    QStringList ran;
    // Makes an action that notes its label. The label is captured by value, since the parameter is
    // gone when the action runs; `ran` is shared by reference.
    const auto note = [&](const char* what) {
        return [&ran, what] {
            ran << what;
            return true;
        };
    };
    manager.registerUndo(&token1, "Add Event", note("one"));
    manager.beginUndoGrouping();
    manager.registerUndo(&token1, note("mixed one"));
    manager.registerUndo(&token2, note("mixed two"));
    manager.endUndoGrouping();
    // The group is already closed, but as the newest step it still takes the name.
    manager.setActionName(QStringLiteral("Mixed"));
    manager.registerUndo(&token1, "Add Reminder", note("one again"));

    // The first and last steps belong wholly to token1 and disappear. The group loses one of its
    // two actions but stays, with its name, for the sake of token2.
    manager.removeAllActionsWithTarget(&token1);
    EXPECT_EQ(stateOf(manager), (State{true, false, "Mixed", ""}));
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(ran, QStringList{"mixed two"});
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, RemovingATargetAlsoReachesTheRedoStack) {
    UndoManager manager;
    Addition item(manager);
    item.add();
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.canRedo());
    // The redo was registered with the item as its target too, so it goes although the undo side
    // is already empty.
    manager.removeAllActionsWithTarget(&item);
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, DestroyedTargetTakesItsActionsWith) {
    UndoManager manager;
    QObject keeper;
    manager.registerUndo(&keeper, "Keep", [] { return true; });
    {
        // Lives only to the end of this block; its destruction alone has to remove the step,
        // without a call to the manager.
        auto token = std::make_unique<QObject>();
        manager.registerUndo(token.get(), "Add Event", [] {
            ADD_FAILURE() << "action of a destroyed target ran";
            return true;
        });
        EXPECT_EQ(manager.undoActionName(), "Add Event");
    }
    // "Add Event" was the newest step, so the older one has to come to the top again.
    EXPECT_EQ(stateOf(manager), (State{true, false, "Keep", ""}));
    EXPECT_TRUE(manager.undo());
}

TEST(UndoManager, RemoveAllActions) {
    UndoManager manager;
    Addition first(manager);
    Addition second(manager);
    first.add();
    second.add();
    // Leaves one step on each side, so that clearing both is put to the test.
    ASSERT_TRUE(manager.undo());
    manager.removeAllActions();
    EXPECT_EQ(stateOf(manager), empty);
    EXPECT_FALSE(manager.undo());
    EXPECT_FALSE(manager.redo());
}

TEST(UndoManager, RemovingAllDuringAnUndoStopsTheRestOfTheStep) {
    // As when undoing opens an editor, which empties the history.
    UndoManager manager;
    QObject target;
    QStringList ran;
    manager.beginUndoGrouping();
    manager.registerUndo(&target, [&] {
        ran << "older";
        return true;
    });
    manager.registerUndo(&target, [&] {
        ran << "newer";
        // A redo registered before the clearing is dropped with the rest; nothing of this step may
        // return to the history when it ends.
        manager.registerUndo(&target, [] { return true; });
        manager.removeAllActions();
        return true;
    });
    manager.endUndoGrouping();
    manager.registerUndo(&target, "Later", [] { return true; });
    ASSERT_TRUE(manager.undo());  // runs "Later"
    // Still a success: the actions were cut short by the clearing, not by a failure. "older" did
    // not run.
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(ran, QStringList{"newer"});
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, RemovingATargetDuringAnUndoSkipsItsRemainingActions) {
    UndoManager manager;
    QObject stays;
    QObject goes;
    QStringList ran;
    manager.beginUndoGrouping();
    // Registered first, so it would run last, after the remover has had its turn.
    manager.registerUndo(&goes, [&] {
        ran << "goes";
        return true;
    });
    manager.registerUndo(&stays, [&] {
        ran << "stays";
        return true;
    });
    manager.registerUndo(&stays, [&] {
        ran << "remover";
        manager.removeAllActionsWithTarget(&goes);
        return true;
    });
    manager.endUndoGrouping();
    // Skipping a removed action is not a failure, so the step carries on with "stays" and
    // succeeds.
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(ran, (QStringList{"remover", "stays"}));
}

TEST(UndoManager, NoUndoInsideAnUndo) {
    UndoManager manager;
    QObject target;
    // Starts as true, so that false afterwards proves the inner call was made and refused.
    bool nested = true;
    manager.registerUndo(&target, "Outer", [&] { return true; });
    // The newer step, so it runs first and tries to undo "Outer" from within.
    manager.registerUndo(&target, "Inner", [&] {
        EXPECT_TRUE(manager.isUndoing());
        EXPECT_FALSE(manager.isRedoing());
        nested = manager.undo();
        return true;
    });
    log::LogCapture logs;
    EXPECT_TRUE(manager.undo());
    EXPECT_FALSE(nested);
    EXPECT_FALSE(manager.isUndoing());
    EXPECT_EQ(manager.undoActionName(), "Outer");  // still there
    // The refused call is reported once; the outer undo itself logs nothing.
    EXPECT_EQ(logs.messages("UndoManager").size(), 1);
}

TEST(UndoManager, MisuseIsLoggedAndIgnored) {
    UndoManager manager;
    log::LogCapture logs;
    manager.endUndoGrouping();
    EXPECT_EQ(manager.groupingLevel(), 0);
    // An empty action could not be run later, so it is turned away at registration and leaves no
    // step.
    manager.registerUndo(nullptr, "Nothing", UndoManager::Action{});
    EXPECT_EQ(stateOf(manager), empty);
    // One message for the unmatched end of a group, one for the empty action.
    EXPECT_EQ(logs.messages("UndoManager").size(), 2);
    // Without a target an action can still be undone and dropped by removeAll.
    manager.registerUndo(nullptr, "Untargeted", [] { return true; });
    EXPECT_TRUE(manager.canUndo());
    // A null target matches nothing here, so this does not sweep away the actions registered
    // without one.
    manager.removeAllActionsWithTarget(nullptr);
    EXPECT_TRUE(manager.canUndo());
    manager.removeAllActions();
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManager, SetActionNameWithNothingToNameChangesNothing) {
    UndoManager manager;
    manager.setActionName(QStringLiteral("Orphan"));
    EXPECT_EQ(stateOf(manager), empty);
}

TEST(UndoManager, MenuItemTitles) {
    UndoManager manager;
    Addition item(manager);
    // Without a name the title is the bare verb, with no trailing space.
    EXPECT_EQ(manager.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(manager.redoMenuItemTitle(), "Redo");
    item.add();
    EXPECT_EQ(manager.undoMenuItemTitle(), "Undo Add Event");
    manager.undo();
    EXPECT_EQ(manager.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(manager.redoMenuItemTitle(), "Redo Add Event");
}

TEST(UndoManager, SignalsOnlyForRealChangesAndOncePerOperation) {
    UndoManager manager;
    QSignalSpy canUndo(&manager, &UndoManager::canUndoChanged);
    QSignalSpy canRedo(&manager, &UndoManager::canRedoChanged);
    QSignalSpy undoName(&manager, &UndoManager::undoActionNameChanged);
    QSignalSpy redoName(&manager, &UndoManager::redoActionNameChanged);
    // The order is canUndo, canRedo, undo name, redo name; the lists below read in that order.
    const auto counts = [&] { return QList<qsizetype>{canUndo.size(), canRedo.size(), undoName.size(), redoName.size()}; };

    Toggle reminder(manager);
    reminder.set(true);  // register, then name
    // Registering changes canUndo while the name is still empty; naming then changes the name.
    // That makes one signal each, and none for redo.
    EXPECT_EQ(counts(), (QList<qsizetype>{1, 0, 1, 0}));
    manager.setActionName(QStringLiteral("Mark as Completed"));  // same name
    EXPECT_EQ(counts(), (QList<qsizetype>{1, 0, 1, 0}));

    // The undo registers and renames inside; observers hear only the result.
    ASSERT_TRUE(manager.undo());
    // All four values changed, each once: undo became unavailable and lost its name, redo became
    // available and gained one. Signals sent from inside the step would have counted higher.
    EXPECT_EQ(counts(), (QList<qsizetype>{2, 1, 2, 1}));
    EXPECT_EQ(manager.redoActionName(), "Mark as Not Completed");

    // Registered and named in one call: one signal each.
    QObject other;
    manager.registerUndo(&other, QStringLiteral("Mark as Completed"), [] { return true; });
    // A new edit also clears the redo side, so the two redo counts rise along with the two undo
    // counts.
    EXPECT_EQ(counts(), (QList<qsizetype>{3, 2, 3, 2}));
    // Another step that looks the same: nothing visible changes.
    manager.registerUndo(&other, QStringLiteral("Mark as Completed"), [] { return true; });
    EXPECT_EQ(counts(), (QList<qsizetype>{3, 2, 3, 2}));

    manager.removeAllActions();
    // Only the undo side still held something, so the redo counts stay at 2.
    EXPECT_EQ(counts(), (QList<qsizetype>{4, 2, 4, 2}));
    manager.removeAllActions();
    // Clearing an empty history changes nothing and stays silent.
    EXPECT_EQ(counts(), (QList<qsizetype>{4, 2, 4, 2}));
}

TEST(UndoManager, ToastUndoPathDropsThePendingAction) {
    // An addition registered under its own token; undoing it elsewhere
    // removes exactly that token's actions.
    UndoManager manager;
    // Each addition gets a target of its own; with a shared one, the removal below would take the
    // earlier step as well.
    QObject earlierToken;
    QObject token;
    manager.registerUndo(&earlierToken, "Add Reminder", [] { return true; });
    manager.registerUndo(&token, "Add Event", [] {
        ADD_FAILURE() << "removed action ran";
        return true;
    });
    manager.removeAllActionsWithTarget(&token);
    // The earlier step is on top again and there is no redo: removing actions is not an undo.
    EXPECT_EQ(stateOf(manager), (State{true, false, "Add Reminder", ""}));
}

}  // namespace
