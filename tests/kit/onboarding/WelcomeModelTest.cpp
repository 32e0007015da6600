// The welcome checklist's state: which step is current, the reveal, the one
// running step, and what completed steps set off (feedback, the burst); and
// the step row's states and sizing.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <memory>

#include "kit/onboarding/WelcomeModel.h"
#include "kit/onboarding/WelcomeStepRow.h"
#include "platform/app/FakeTime.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
// Tests WelcomeModel and the functions behind its step rows without a view. Most tests build a
// model from short made-up steps, let the reveal finish with settle(), then hand over a changed
// list through setSteps() and look at what the change set off. Feedback and the finish callback
// are recorded in the fixture, and the burst is read as a running count. The tests of running
// steps keep the callback a step's action receives and call it at a moment of their own choosing,
// even after the model is gone. This fixed start keeps the clock independent of the real date.
const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());

// Fills a step from its id, so step("a") is titled "a title". The symbol and the tint are the same
// for each step, and a test that must tell steps apart by them sets its own.
WelcomeStep step(const QString& id, bool done = false, const QString& actionTitle = QStringLiteral("Allow")) {
    WelcomeStep s;
    s.id = id;
    s.title = id + QStringLiteral(" title");
    s.detail = id + QStringLiteral(" detail");
    s.actionTitle = actionTitle;
    s.systemImage = QStringLiteral("calendar");
    s.tint = Qt::red;
    s.isDone = done;
    return s;
}

class WelcomeModelTest : public testing::Test {
protected:
    // The steps and the hero icon are what tests vary; the other inputs are fixed and their texts
    // are compared literally below. The model reports into this fixture's list and counter, so it
    // is meant to be used while the fixture lives.
    std::unique_ptr<WelcomeModel> make(QList<WelcomeStep> steps, HeroIcon icon = HeroIcon::appIcon()) {
        WelcomeModel::Inputs inputs{QStringLiteral("Quillet"),
                                    std::move(icon),
                                    QColor(0xe8, 0x59, 0x4f),
                                    HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave),
                                    QStringLiteral("A few steps."),
                                    std::move(steps),
                                    QStringLiteral("All done."),
                                    QStringLiteral("Show My Calendar"),
                                    [this] { ++finished; },
                                    {},
                                    {}};
        return std::make_unique<WelcomeModel>(
            std::move(inputs), WelcomeModel::Services{time, nullptr, [this](FeedbackEvent e) { feedback << e; }});
    }
    // Shows the view and lets the reveal run its course.
    void settle(WelcomeModel& model) {
        model.appear();
        // The reveal takes 1120 ms from appear(), so two seconds leave the model settled.
        time.advance(2s);
    }

    FakeTime time{kStart};
    QList<FeedbackEvent> feedback;
    int finished = 0;
};

TEST_F(WelcomeModelTest, TheRevealShowsTheHeroThenTheHeaderThenTheRowsThenSettles) {
    auto model = make({step("a")});
    EXPECT_EQ(model->stage(), 0);
    model->appear();
    EXPECT_EQ(model->stage(), 1);
    // Each boundary is tried 1 ms early and then exactly. Counted from appear(), the header comes
    // at 260 ms, the rows at 440 ms and the settled state at 1120 ms.
    time.advance(259ms);
    EXPECT_EQ(model->stage(), 1);
    time.advance(1ms);
    EXPECT_EQ(model->stage(), 2);
    time.advance(180ms);
    EXPECT_EQ(model->stage(), 3);
    time.advance(679ms);
    EXPECT_FALSE(model->settled());
    time.advance(1ms);
    EXPECT_TRUE(model->settled());
    // Appearing again must not start the reveal over; the stage stays at 3.
    model->appear();
    EXPECT_EQ(model->stage(), 3);
}

TEST_F(WelcomeModelTest, StatusChangesGiveFeedbackAndTheBurstAsTheyShould) {
    struct Case {
        const char* name;
        QList<bool> before, after;
        bool settled;
        QList<FeedbackEvent> feedback;
        int celebration;
    };
    // A change gives at most one feedback however many steps it completes, and completing the list
    // gives Celebrate in place of Selection. Before the model has settled the burst is still
    // counted but no feedback is given. Going back to undone gives neither.
    const Case cases[] = {
        {"one more done", {false, false, false}, {true, false, false}, true, {FeedbackEvent::Selection}, 0},
        {"two done at once", {false, false, false}, {true, true, false}, true, {FeedbackEvent::Selection}, 0},
        {"the last one done", {true, true, false}, {true, true, true}, true, {FeedbackEvent::Celebrate}, 1},
        {"done before settling", {true, false}, {true, true}, false, {}, 1},
        {"undone again", {true, true}, {true, false}, true, {}, 0},
        {"nothing changed", {true, false}, {true, false}, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        QList<WelcomeStep> before, after;
        // The index serves as the id in both lists, so a step before the change and the same step
        // after it can be matched.
        for (int i = 0; i < c.before.size(); ++i) before << step(QString::number(i), c.before[i]);
        for (int i = 0; i < c.after.size(); ++i) after << step(QString::number(i), c.after[i]);
        auto model = make(before);
        if (c.settled) {
            settle(*model);
        } else {
            model->appear();
            // At 500 ms the rows are already in, since they come at 440 ms, but the model settles
            // only at 1120 ms. This is the gap that the unsettled case needs.
            time.advance(500ms);
        }
        model->setSteps(after);
        EXPECT_EQ(feedback, c.feedback);
        EXPECT_EQ(model->celebration(), c.celebration);
    }
}

TEST_F(WelcomeModelTest, EmptyAndFinishedListsAreAllDoneFromTheStart) {
    // An empty list has nothing left to do and so counts as finished, just like a list whose only
    // step is done. Setting the same list again completes nothing new, so there is no feedback and
    // no burst.
    for (const QList<WelcomeStep>& steps : {QList<WelcomeStep>{}, QList<WelcomeStep>{step("a", true)}}) {
        auto model = make(steps);
        EXPECT_TRUE(model->allDone());
        EXPECT_EQ(model->title(), QStringLiteral("You’re all set"));
        EXPECT_EQ(model->message(), QStringLiteral("All done."));
        settle(*model);
        model->setSteps(steps);
        EXPECT_TRUE(feedback.isEmpty());
        EXPECT_EQ(model->celebration(), 0);
    }
    auto model = make({step("a")});
    EXPECT_EQ(model->title(), QStringLiteral("Welcome to Quillet"));
    EXPECT_EQ(model->message(), QStringLiteral("A few steps."));
    // The finish callback runs even though the step is still undone; the model does not wait for
    // the list to be complete.
    model->finish();
    EXPECT_EQ(finished, 1);
}

TEST_F(WelcomeModelTest, UndoneStepsReturnTheChecklistAndALaterFinishCelebratesAgain) {
    auto model = make({step("a"), step("b")});
    settle(*model);
    model->setSteps({step("a", true), step("b", true)});
    EXPECT_TRUE(model->allDone());
    // The current step is the first one not done, so undoing the second makes it current again.
    // The burst is a count and not a flag: it stands at 1 here and goes to 2 when the list is
    // completed again.
    model->setSteps({step("a", true), step("b")});
    EXPECT_FALSE(model->allDone());
    EXPECT_EQ(model->currentStepId(), QStringLiteral("b"));
    model->setSteps({step("a", true), step("b", true)});
    EXPECT_EQ(model->celebration(), 2);
    EXPECT_EQ(feedback, (QList<FeedbackEvent>{FeedbackEvent::Celebrate, FeedbackEvent::Celebrate}));
}

TEST_F(WelcomeModelTest, TheListReservesRoomForItsRowsAndNeverShrinks) {
    // An empty list reserves as much as a single row.
    EXPECT_EQ(make({})->reservedHeight(), 50);
    EXPECT_EQ(make({step("a")})->reservedHeight(), 50);
    EXPECT_EQ(make({step("a"), step("b")})->reservedHeight(), 106);
    auto model = make({step("a"), step("b"), step("c")});
    EXPECT_EQ(model->reservedHeight(), 169);
    // A measured height can only raise the reserve: 240 lifts it from 169, and the later 200 is
    // ignored. Going down to one step, which alone would reserve 50, leaves it at 240 too.
    model->noteStepsHeight(240);
    model->noteStepsHeight(200);
    EXPECT_EQ(model->reservedHeight(), 240);
    model->setSteps({step("a")});
    EXPECT_EQ(model->reservedHeight(), 240);
}

TEST_F(WelcomeModelTest, OneStepRunsAtATime) {
    WelcomeStep::Finished pending;
    int runs = 0;
    QList<WelcomeStep> steps{step("a"), step("b")};
    // The action only stores its callback and returns, so the step stays running until the test
    // calls that callback.
    for (WelcomeStep& s : steps) s.action = [&](WelcomeStep::Finished done) { ++runs; pending = std::move(done); };
    auto model = make(steps);
    model->run(0);
    EXPECT_EQ(model->working(), QStringLiteral("a"));
    // Refused while the first step runs: its action is not called, so the count of runs stays at
    // 1.
    model->run(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(model->data(model->index(0), WelcomeModel::ControlRole).toString(), QStringLiteral("spinner"));
    pending();
    EXPECT_EQ(model->working(), std::nullopt);
}

TEST_F(WelcomeModelTest, AStepShownDoneStopsWorkingAndItsLateFinishLeavesTheNextAlone) {
    QList<WelcomeStep::Finished> pending;
    QList<WelcomeStep> steps{step("a"), step("b")};
    // A list, because the callbacks of both steps are needed: the first is kept unused while the
    // second step starts.
    for (WelcomeStep& s : steps) s.action = [&](WelcomeStep::Finished done) { pending << std::move(done); };
    auto model = make(steps);
    model->run(0);
    QList<WelcomeStep> next = steps;
    next[0].isDone = true;
    // The new list ends the work of step "a" before its action has reported back, which leaves
    // room for "b" to run.
    model->setSteps(next);
    EXPECT_EQ(model->working(), std::nullopt);
    model->run(1);
    EXPECT_EQ(model->working(), QStringLiteral("b"));
    // The late callback belongs to "a", so it must not clear the running state that "b" now holds.
    pending[0]();
    EXPECT_EQ(model->working(), QStringLiteral("b"));
}

TEST_F(WelcomeModelTest, AnActionFinishingAfterTheWelcomeIsGoneTouchesNothing) {
    WelcomeStep::Finished pending;
    QList<WelcomeStep> steps{step("a")};
    steps[0].action = [&](WelcomeStep::Finished done) { pending = std::move(done); };
    auto model = make(steps);
    model->run(0);
    // The callback outlives the model that handed it out. It therefore has to find out by itself
    // that the model is gone.
    model.reset();
    ASSERT_TRUE(pending);
    pending();  // would write to the destroyed model
}

TEST_F(WelcomeModelTest, ASymbolHeroFollowsTheCurrentStep) {
    // Both steps start out with the same symbol and tint, so the second gets its own; otherwise a
    // change of step could not be seen in the hero.
    QList<WelcomeStep> steps{step("a"), step("b")};
    steps[1].systemImage = QStringLiteral("power");
    steps[1].tint = Qt::blue;
    auto model = make(steps, HeroIcon::fromSymbol(QStringLiteral("star")));
    EXPECT_EQ(model->hero()->symbol(), QStringLiteral("calendar"));
    steps[0].isDone = true;
    model->setSteps(steps);
    EXPECT_EQ(model->hero()->symbol(), QStringLiteral("power"));
    EXPECT_EQ(model->hero()->tint(), QColor(Qt::blue));
    // With no current step left, the hero returns to the symbol it was made with and to the tint
    // passed in by make().
    steps[1].isDone = true;
    model->setSteps(steps);
    EXPECT_EQ(model->hero()->symbol(), QStringLiteral("star"));
    EXPECT_EQ(model->hero()->tint(), QColor(0xe8, 0x59, 0x4f));
}

TEST(WelcomeStepRowTest, TheIndicatorControlAndOpacityFollowTheStepsState) {
    namespace R = WelcomeStepRow;
    using C = R::Control;
    struct Case {
        bool isDone, isCurrent, isWorking;
        std::optional<double> progress;
        QString symbol;
        R::IndicatorColour colour;
        QString label;
        C control;
        double opacity;
    };
    // Progress on a step shows only while the step is working: 0.4 gives a progress control in one
    // row and no control in the finished one. A step that is neither done nor current keeps its
    // button, disabled, and is the only one drawn fainter.
    const Case cases[] = {
        {true, false, false, {}, "checkmark.circle.fill", R::IndicatorColour::done, "Done", C::none, 1},
        // The table's order: working comes before done (the view never passes both).
        {true, false, true, {}, "checkmark.circle.fill", R::IndicatorColour::done, "Done", C::spinner, 1},
        {false, true, false, {}, "3.circle.fill", R::IndicatorColour::accent, "Step 3", C::prominentButton, 1},
        {false, true, true, {}, "3.circle.fill", R::IndicatorColour::accent, "Step 3", C::spinner, 1},
        {false, true, true, 0.4, "3.circle.fill", R::IndicatorColour::accent, "Step 3", C::progress, 1},
        {true, false, false, 0.4, "checkmark.circle.fill", R::IndicatorColour::done, "Done", C::none, 1},
        {false, false, false, {}, "3.circle", R::IndicatorColour::secondary, "Step 3", C::disabledButton, 0.6},
    };
    for (const Case& c : cases) {
        WelcomeStep s = step("x", c.isDone);
        s.progress = c.progress;
        // The position is fixed at 3, which is where the "3" in the symbols and in "Step 3" comes
        // from. Whether the step is working is not passed in, so it changes the control but never
        // the indicator.
        const R::Indicator indicator = R::indicator(3, c.isDone, c.isCurrent);
        EXPECT_EQ(indicator, (R::Indicator{c.symbol, c.colour, c.label}));
        EXPECT_EQ(R::control(s, c.isCurrent, c.isWorking), c.control) << c.symbol.toStdString();
        EXPECT_EQ(R::opacity(c.isDone, c.isCurrent), c.opacity);
    }
    // Positions of two digits go into the symbol's name in the same way, filled for the current
    // step and plain for a later one.
    EXPECT_EQ(R::indicator(10, false, true).symbol, QStringLiteral("10.circle.fill"));
    EXPECT_EQ(R::indicator(12, false, false).symbol, QStringLiteral("12.circle"));
    // Repeated titles are dropped, the order of first appearance is kept, and the extra title goes
    // last.
    EXPECT_EQ(R::sizingTitles({"Allow", "Allow", "Turn On"}, "Open Settings"),
              (QStringList{"Allow", "Turn On", "Open Settings"}));
}

}  // namespace
}  // namespace quillet
