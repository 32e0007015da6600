// One save at a time, with stale results fenced off by the generation.

#include "editing/EventSaveOperation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <optional>

namespace quillet {
namespace {

// A save whose end the test decides.
struct HeldSave {
    // Empty until the work has run. The tests dereference these, so they first need a turn of the
    // event loop after start().
    std::optional<EventSaveOperation::Finish> finish;
    std::optional<CancelFlag> cancel;
    int runs = 0;

    // The work captures this object by pointer, so a HeldSave must stay in place and alive until
    // the work has run.
    EventSaveOperation::Work work() {
        return [this](const CancelFlag& flag, EventSaveOperation::Finish done) {
            ++runs;
            cancel = flag;
            finish = std::move(done);
        };
    }
};

// Lets the event loop deliver what start() has queued; before it, no work has run.
void turn() { QCoreApplication::processEvents(); }

CalendarResult<void> failed() { return failure(EditError::deletedOrChangedElsewhere()); }

TEST(EventSaveOperationTest, StartsEmpty) {
    EventSaveOperation op;
    EXPECT_FALSE(op.isSaving());
    EXPECT_FALSE(op.hasTask());
    EXPECT_EQ(op.generation(), 0);
}

// start() itself already sets the saving state and the generation; only the work waits for the
// next turn. The signal fires twice, once when saving begins and once when it ends.
TEST(EventSaveOperationTest, RunsTheWorkInALaterTurnAndEndsWithIt) {
    EventSaveOperation op;
    QSignalSpy saving(&op, &EventSaveOperation::isSavingChanged);
    HeldSave save;
    int errors = 0;
    op.start(save.work(), [&](const CalendarError&) { ++errors; });
    EXPECT_TRUE(op.isSaving());
    EXPECT_EQ(op.generation(), 1);
    EXPECT_EQ(save.runs, 0);
    turn();
    ASSERT_EQ(save.runs, 1);
    (*save.finish)({});
    EXPECT_FALSE(op.isSaving());
    EXPECT_FALSE(op.hasTask());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(saving.count(), 2);
}

// The second start is dropped, not queued: it does not even advance the generation, and its caller
// is not told.
TEST(EventSaveOperationTest, ASecondStartWhileSavingIsDropped) {
    EventSaveOperation op;
    HeldSave first, second;
    op.start(first.work(), {});
    op.start(second.work(), {});
    turn();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(op.generation(), 1);
}

// All three results end the saving state; only a real failure calls the action as well.
TEST(EventSaveOperationTest, ErrorsReachTheActionButCancellationsDoNot) {
    struct Case {
        const char* name;
        CalendarResult<void> result;
        int errors;
    };
    const Case cases[] = {{"failure", failed(), 1},
                          {"cancellation", failure(CancellationError{}), 0},
                          {"success", {}, 0}};
    for (const Case& c : cases) {
        EventSaveOperation op;
        HeldSave save;
        int errors = 0;
        op.start(save.work(), [&](const CalendarError&) { ++errors; });
        turn();
        (*save.finish)(c.result);
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_FALSE(op.isSaving()) << c.name;
    }
}

// cancel() frees the operation at once, without waiting for the work, and moves the generation
// from 1 to 2. The old work still holds its callback and may call it late, so it is made to finish
// while the next save is under way, where a mix-up would show.
TEST(EventSaveOperationTest, ACancelledSaveChangesNothingWhenItEnds) {
    EventSaveOperation op;
    HeldSave old;
    int errors = 0;
    op.start(old.work(), [&](const CalendarError&) { ++errors; });
    turn();
    op.cancel();
    EXPECT_TRUE(old.cancel->isCancelled());
    EXPECT_FALSE(op.isSaving());
    EXPECT_EQ(op.generation(), 2);

    HeldSave next;
    op.start(next.work(), [&](const CalendarError&) { ++errors; });
    turn();
    (*old.finish)(failed());
    EXPECT_EQ(errors, 0) << "the abandoned save reports nothing";
    EXPECT_TRUE(op.isSaving()) << "and does not end the newer one";
    (*next.finish)(failed());
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(op.isSaving());
}

// Cancelling does not take the queued work back. It still runs, so the work itself has to look at
// the flag before it writes anything.
TEST(EventSaveOperationTest, CancelBeforeTheWorkRunsHandsItACancelledFlag) {
    EventSaveOperation op;
    HeldSave save;
    op.start(save.work(), {});
    op.cancel();
    turn();
    ASSERT_EQ(save.runs, 1);
    EXPECT_TRUE(save.cancel->isCancelled());
}

// The callback is kept outside the inner scope and so outlives the operation. Calling it then must
// neither reach the error action nor touch the destroyed object.
TEST(EventSaveOperationTest, AFinishAfterTheOperationIsGoneDoesNothing) {
    HeldSave save;
    {
        EventSaveOperation op;
        op.start(save.work(), [](const CalendarError&) { ADD_FAILURE(); });
        turn();
    }
    (*save.finish)(failed());
}

}  // namespace
}  // namespace quillet
