#include "agenda/AgendaScrollCoordinator.h"

#include "AgendaRowFixtures.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using namespace quillet::test;
using Phase = AgendaScrollPhase;

// ---- geometry rules ----

struct MovementCase {
    double rowTop;
    double rowHeight;
    std::optional<double> expected;
};

class LeastMovement : public testing::TestWithParam<MovementCase> {};

TEST_P(LeastMovement, BringsTheRowIntoViewWithTheLeastScrolling) {
    // The viewport shows 100 … 400.
    const MovementCase& c = GetParam();
    EXPECT_EQ(AgendaScroll::leastMovement(100, 300, c.rowTop, c.rowHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LeastMovement,
                         testing::Values(MovementCase{150, 40, std::nullopt},   // inside
                                         MovementCase{100, 300, std::nullopt},  // exactly filling it
                                         MovementCase{80, 40, 80.0},            // cut at the top
                                         MovementCase{0, 40, 0.0},              // wholly above
                                         MovementCase{380, 40, 120.0},          // cut at the bottom
                                         MovementCase{900, 40, 640.0},          // far below
                                         MovementCase{50, 500, 50.0},           // taller than the view
                                         MovementCase{100, 500, std::nullopt})); // taller, top already shown

struct VisibilityCase {
    const char* name;
    double viewportTop;
    QList<int> expectedDays;  // days of March 2026
};

class VisibleDays : public testing::TestWithParam<VisibilityCase> {};

AgendaScrollLayout fiveDays() {
    // Five sections of 200 from 1 March, a 300 tall viewport, the 240 of
    // space after the last section and 8 of padding.
    AgendaScrollLayout layout;
    layout.viewportHeight = 300;
    layout.contentHeight = 5 * 200 + 240 + 8;
    for (int i = 0; i < 5; ++i) layout.sections.append({dayStart(2026, 3, 1 + i), 200.0 * i, 200});
    layout.rows = {{"a", 20, 30, dayStart(2026, 3, 1)},
                   {"b", 230, 30, dayStart(2026, 3, 2)},
                   {"c", 430, 30, dayStart(2026, 3, 3)},
                   {"d", 830, 30, dayStart(2026, 3, 5)}};
    return layout;
}

TEST_P(VisibleDays, CountSectionsAtLeastAFifthVisible) {
    AgendaScrollLayout layout = fiveDays();
    layout.viewportTop = GetParam().viewportTop;
    QList<QDateTime> expected;
    for (int day : GetParam().expectedDays) expected.append(dayStart(2026, 3, day));
    EXPECT_EQ(AgendaScroll::visibleDays(layout), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, VisibleDays,
                         testing::Values(VisibilityCase{"top", 0, {1, 2}},
                                         // 40 of the first section (exactly a fifth) still counts
                                         VisibilityCase{"a fifth", 160, {1, 2, 3}},
                                         VisibilityCase{"less than a fifth", 170, {2, 3}},
                                         VisibilityCase{"past the end", 1100, {}}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// ---- the handshake, driven step by step ----

struct Command {
    double y;
    std::optional<MotionAnimation> animation;
    int ticket;
};

class ScrollHandshake : public testing::Test {
protected:
    ScrollHandshake() : coordinator(rowCalendar()) {
        coordinator.setPost([this](std::function<void()> task) { posted.append(std::move(task)); });
        QObject::connect(&coordinator, &AgendaScrollCoordinator::scrollTo,
                         [this](double y, const std::optional<MotionAnimation>& animation, int ticket) {
                             commands.append({y, animation, ticket});
                         });
        QObject::connect(&coordinator, &AgendaScrollCoordinator::didScroll,
                         [this](const QDateTime& day) { reported.append(day); });
        QObject::connect(&coordinator, &AgendaScrollCoordinator::finished,
                         [this](const AgendaScrollRequest& request) { finished.append(request); });
        coordinator.layoutChanged(fiveDays());
        coordinator.shown(dayStart(2026, 3, 1), std::nullopt, std::nullopt);
        runTurn();
        commands.clear();
        reported.clear();
    }

    // Runs the tasks posted so far, as the next turn of the run loop would.
    void runTurn() {
        const QList<std::function<void()>> tasks = std::exchange(posted, {});
        for (const auto& task : tasks) task();
    }

    // The view moved its content to `top`.
    void scrolledTo(double top) {
        AgendaScrollLayout layout = fiveDays();
        layout.viewportTop = top;
        coordinator.layoutChanged(layout);
    }

    static AgendaScrollRequest request(int day, bool animated) {
        return {QUuid::createUuid(), wall(2026, 3, day, 15, 30), animated};
    }

    AgendaScrollCoordinator coordinator;
    QList<std::function<void()>> posted;
    QList<Command> commands;
    QList<QDateTime> reported;
    QList<AgendaScrollRequest> finished;
};

TEST_F(ScrollHandshake, UserScrollingReportsTheEarliestVisibleDay) {
    coordinator.phaseChanged(Phase::interacting);
    scrolledTo(170);  // the first section shows less than a fifth
    coordinator.phaseChanged(Phase::decelerating);
    scrolledTo(450);
    EXPECT_EQ(reported, (QList<QDateTime>{dayStart(2026, 3, 2), dayStart(2026, 3, 3)}));
    scrolledTo(460);  // the same days: no report
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(ScrollHandshake, AnimatedRequestWithholdsReportsUntilItIsDone) {
    const AgendaScrollRequest r = request(4, true);
    coordinator.scrollRequestChanged(r);
    EXPECT_TRUE(commands.isEmpty());  // performed in the next turn
    runTurn();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 600);
    EXPECT_EQ(commands[0].animation, Motion::gentle());
    EXPECT_TRUE(coordinator.isProgrammaticScroll());
    EXPECT_EQ(coordinator.topDay(), dayStart(2026, 3, 4));

    coordinator.phaseChanged(Phase::animating);
    scrolledTo(300);
    scrolledTo(600);
    coordinator.phaseChanged(Phase::idle);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(finished.isEmpty());

    coordinator.animationFinished(commands[0].ticket);
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{r});
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
    scrolledTo(650);  // the same two days as at 600: no report
    EXPECT_TRUE(reported.isEmpty());
    scrolledTo(770);  // the fourth day drops below a fifth
    EXPECT_EQ(reported, QList<QDateTime>{dayStart(2026, 3, 5)});
}

TEST_F(ScrollHandshake, NewerRequestTakesOver) {
    const AgendaScrollRequest first = request(2, true);
    const AgendaScrollRequest second = request(5, true);
    coordinator.scrollRequestChanged(first);
    runTurn();
    coordinator.scrollRequestChanged(second);
    runTurn();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[1].y, 800);

    coordinator.animationFinished(commands[0].ticket);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(coordinator.isProgrammaticScroll());
    coordinator.animationFinished(commands[1].ticket);
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{second});
    EXPECT_EQ(coordinator.currentScroll(), second);  // kept after completion
}

TEST_F(ScrollHandshake, GrabbingTheListDefersCompletionUntilIdle) {
    const AgendaScrollRequest r = request(3, true);
    coordinator.scrollRequestChanged(r);
    runTurn();
    coordinator.phaseChanged(Phase::interacting);
    coordinator.animationFinished(commands[0].ticket);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(coordinator.endsWhenIdle(), r);
    scrolledTo(500);
    EXPECT_TRUE(reported.isEmpty());  // still its own scroll

    coordinator.phaseChanged(Phase::decelerating);
    EXPECT_TRUE(finished.isEmpty());
    coordinator.phaseChanged(Phase::idle);
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{r});
    EXPECT_EQ(coordinator.endsWhenIdle(), std::nullopt);
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
}

TEST_F(ScrollHandshake, JumpFinishesInALaterTurnWhateverThePhase) {
    const AgendaScrollRequest r = request(2, false);
    coordinator.phaseChanged(Phase::tracking);
    coordinator.scrollRequestChanged(r);
    runTurn();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 200);
    EXPECT_EQ(commands[0].animation, std::nullopt);
    EXPECT_TRUE(finished.isEmpty());
    runTurn();
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{r});
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
}

TEST_F(ScrollHandshake, DayWithoutSectionIsStillCompleted) {
    QList<QDateTime> jumps;
    QObject::connect(&coordinator, &AgendaScrollCoordinator::positionAtDay,
                     [&](const QDateTime& day, double) { jumps.append(day); });
    for (bool animated : {false, true}) {
        finished.clear();
        jumps.clear();
        const AgendaScrollRequest r = request(20, animated);
        coordinator.scrollRequestChanged(r);
        runTurn();
        runTurn();
        EXPECT_TRUE(commands.isEmpty());
        EXPECT_EQ(jumps, QList<QDateTime>{dayStart(2026, 3, 20)});  // left to the view to find
        EXPECT_EQ(finished, QList<AgendaScrollRequest>{r}) << "animated " << animated;
        EXPECT_FALSE(coordinator.isProgrammaticScroll());
    }
}

TEST_F(ScrollHandshake, ReducedMotionUsesTheShortEaseInOut) {
    coordinator.setReduceMotion(true);
    coordinator.scrollRequestChanged(request(3, true));
    runTurn();
    coordinator.animationFinished(commands[0].ticket);
    coordinator.highlightChanged(QStringLiteral("d"));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0].animation, Motion::reducedMotionSubstitute());
    EXPECT_EQ(commands[1].animation, Motion::reducedMotionSubstitute());
}

TEST_F(ScrollHandshake, HighlightScrollsTheLeast) {
    coordinator.highlightChanged(QStringLiteral("c"));  // 430 … 460 below a view of 0 … 300
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 160);
    EXPECT_EQ(commands[0].animation, Motion::quick());
    coordinator.highlightChanged(QStringLiteral("b"));  // already visible at 160 … 460
    coordinator.highlightChanged(std::nullopt);
    coordinator.highlightChanged(QStringLiteral("nobody"));
    EXPECT_EQ(commands.size(), 1);
    coordinator.highlightChanged(QStringLiteral("a"));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[1].y, 0);  // with its day's header, which fits above it
}

struct ClampCase {
    double contentTop;
    double contentHeight;
    double top;
    double expected;
};

class ClampedTop : public testing::TestWithParam<ClampCase> {};

// The scroll range starts at the content's top edge, which a list that laid
// out rows around a far jump has above or below 0.
TEST_P(ClampedTop, ScrollsStayWithinTheContent) {
    AgendaScrollLayout layout = fiveDays();  // a 300 tall viewport
    layout.contentTop = GetParam().contentTop;
    layout.contentHeight = GetParam().contentHeight;
    EXPECT_EQ(AgendaScroll::clampedTop(layout, GetParam().top), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ClampedTop,
                         testing::Values(ClampCase{0, 1248, 1000, 948},
                                         ClampCase{0, 1248, -5, 0},
                                         ClampCase{0, 100, 40, 0},          // shorter than the view
                                         ClampCase{-1600, 2848, -1200, -1200},  // above 0, inside the content
                                         ClampCase{-1600, 2848, -1700, -1600},
                                         ClampCase{-1600, 2848, 1000, 948},
                                         ClampCase{500, 1248, 1300, 1300},      // below 0
                                         ClampCase{500, 1248, 1500, 1448},
                                         ClampCase{500, 1248, 200, 500}));

// An event over several days has a row with the same id in each of them;
// the highlight means the one of its day.
TEST(RowFor, TellsTheRowsOfAnEventOverSeveralDaysApart) {
    AgendaScrollLayout layout = fiveDays();  // viewport 0 … 300
    layout.rows = {{"trip", 20, 30, dayStart(2026, 3, 1)},
                   {"trip", 220, 30, dayStart(2026, 3, 2)},
                   {"trip", 620, 30, dayStart(2026, 3, 4)}};
    struct Case {
        std::optional<QDateTime> day;
        double viewportTop;
        double expectedTop;
    } cases[] = {
        {dayStart(2026, 3, 4), 0, 620},   // the day's own, though another is visible
        {dayStart(2026, 3, 2), 0, 220},
        {std::nullopt, 200, 220},          // no day: the visible one
        {dayStart(2026, 3, 3), 200, 220},  // no row that day: the visible one
        {std::nullopt, 700, 20},           // none visible: the first
    };
    for (const Case& c : cases) {
        layout.viewportTop = c.viewportTop;
        const std::optional<AgendaScrollLayout::Row> row = AgendaScroll::rowFor(layout, QStringLiteral("trip"), c.day);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->top, c.expectedTop) << (c.day ? c.day->toString().toStdString() : "no day");
    }
    EXPECT_FALSE(AgendaScroll::rowFor(layout, QStringLiteral("other"), std::nullopt));
}

// A row comes into view together with its day's header when both fit.
TEST(RowTarget, BringsTheDaysHeaderAlongWhenItFits) {
    AgendaScrollLayout layout = fiveDays();  // sections of 200, viewport of 300
    struct Case {
        double viewportTop;
        AgendaScrollLayout::Row row;
        std::optional<double> expected;
    } cases[] = {
        {250, {"b", 230, 30, dayStart(2026, 3, 2)}, 200.0},   // above: to its header
        {0, {"c", 430, 30, dayStart(2026, 3, 3)}, 160.0},     // below: its bottom at the bottom edge
        {300, {"c", 430, 30, dayStart(2026, 3, 3)}, std::nullopt},  // in view with its header
        {450, {"c", 430, 30, dayStart(2026, 3, 3)}, 400.0},   // cut at the top: its header too
        {0, {"x", 950, 40, dayStart(2026, 3, 5)}, 690.0},
    };
    for (const Case& c : cases) {
        layout.viewportTop = c.viewportTop;
        EXPECT_EQ(AgendaScroll::rowTarget(layout, c.row), c.expected) << c.row.id.toStdString() << " from " << c.viewportTop;
    }
}

// Over a change of the rows the list keeps the first day that counts as
// visible where it stood, while it rests.
TEST_F(ScrollHandshake, TheAnchorIsTheFirstVisibleDayWhileTheListRests) {
    struct Case {
        double viewportTop;
        std::optional<AgendaScrollAnchor> expected;
    };
    const Case cases[] = {
        {0, AgendaScrollAnchor{dayStart(2026, 3, 1), 0}},
        {150, AgendaScrollAnchor{dayStart(2026, 3, 1), 150}},    // a quarter of the first day shows
        {170, AgendaScrollAnchor{dayStart(2026, 3, 2), -30}},    // too little of it: the next, 30 down
        {1100, std::nullopt},                                    // past the last day
    };
    for (const Case& c : cases) {
        scrolledTo(c.viewportTop);
        EXPECT_EQ(coordinator.anchor(), c.expected) << c.viewportTop;
    }
    scrolledTo(150);
    for (Phase moving : {Phase::interacting, Phase::decelerating, Phase::animating}) {
        coordinator.phaseChanged(moving);
        EXPECT_EQ(coordinator.anchor(), std::nullopt) << int(moving);
    }
    coordinator.phaseChanged(Phase::idle);

    QList<std::pair<QDateTime, double>> jumps;
    QObject::connect(&coordinator, &AgendaScrollCoordinator::positionAtDay,
                     [&](const QDateTime& day, double offset) { jumps.append({day, offset}); });
    coordinator.keep(*coordinator.anchor());
    EXPECT_EQ(jumps, (QList<std::pair<QDateTime, double>>{{dayStart(2026, 3, 1), 150}}));
    EXPECT_TRUE(commands.isEmpty()) << "the view finds the day in its new rows";
}

TEST_F(ScrollHandshake, AbsentRequestDoesNothing) {
    coordinator.scrollRequestChanged(std::nullopt);
    runTurn();
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
}

TEST_F(ScrollHandshake, ShowingWithPendingRequestOpensOnTheSelectedDay) {
    const AgendaScrollRequest pending = request(5, true);
    coordinator.shown(wall(2026, 3, 2, 9, 0), pending, QStringLiteral("d"));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0].y, 200);  // the selected day, not the request's
    EXPECT_EQ(commands[0].animation, std::nullopt);
    EXPECT_EQ(commands[1].y, 560);  // "d" at 830 … 860, seen from 200 … 500
    EXPECT_EQ(commands[1].animation, std::nullopt);
    EXPECT_TRUE(coordinator.isProgrammaticScroll());
    runTurn();
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{pending});
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
}

TEST_F(ScrollHandshake, ShowingWithoutRequestSetsAndClearsTheFlag) {
    coordinator.shown(dayStart(2026, 3, 3), std::nullopt, std::nullopt);
    EXPECT_TRUE(coordinator.isProgrammaticScroll());
    scrolledTo(400);
    EXPECT_TRUE(reported.isEmpty());
    runTurn();
    EXPECT_FALSE(coordinator.isProgrammaticScroll());
    EXPECT_TRUE(finished.isEmpty());
    scrolledTo(10);
    EXPECT_EQ(reported, QList<QDateTime>{dayStart(2026, 3, 1)});
}

TEST_F(ScrollHandshake, ReportsDuringAnimatingPhaseAreDropped) {
    coordinator.phaseChanged(Phase::animating);
    scrolledTo(400);
    EXPECT_TRUE(reported.isEmpty());
    coordinator.visibleDaysChanged({});
    coordinator.phaseChanged(Phase::idle);
    coordinator.visibleDaysChanged({});  // an empty report changes nothing
    EXPECT_TRUE(reported.isEmpty());
}

// The keyboard's highlight scrolls the list itself: the days it passes do
// not move the selection, neither while it runs nor when its last position
// is reported after the animation; the user's next scrolling does.
TEST_F(ScrollHandshake, AHighlightsScrollIsTheListsOwn) {
    coordinator.highlightChanged(QStringLiteral("c"), wall(2026, 3, 3, 9, 0));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_TRUE(coordinator.isScrollingToRow());
    coordinator.phaseChanged(Phase::animating);
    scrolledTo(80);
    coordinator.phaseChanged(Phase::idle);
    coordinator.animationFinished(commands[0].ticket);
    scrolledTo(commands[0].y);  // the view's report of where it landed
    EXPECT_TRUE(reported.isEmpty());
    runTurn();
    EXPECT_FALSE(coordinator.isScrollingToRow());

    coordinator.phaseChanged(Phase::interacting);
    scrolledTo(390);
    EXPECT_EQ(reported, QList<QDateTime>{dayStart(2026, 3, 3)});
}

// The user grabbing the list ends the highlight's scroll at once.
TEST_F(ScrollHandshake, GrabbingTheListEndsAHighlightsScroll) {
    coordinator.highlightChanged(QStringLiteral("d"), dayStart(2026, 3, 5));
    ASSERT_TRUE(coordinator.isScrollingToRow());
    coordinator.phaseChanged(Phase::interacting);
    EXPECT_FALSE(coordinator.isScrollingToRow());
    scrolledTo(400);
    EXPECT_EQ(reported, QList<QDateTime>{dayStart(2026, 3, 3)});
}

// A revealed addition asks for its day and then highlights its row in the
// same turn: the row is looked for once the day's scroll is done.
TEST_F(ScrollHandshake, AHighlightWaitsForTheRequestedDay) {
    const AgendaScrollRequest r = request(5, true);
    coordinator.scrollRequestChanged(r);
    coordinator.highlightChanged(QStringLiteral("x"), dayStart(2026, 3, 5));
    EXPECT_TRUE(commands.isEmpty());
    runTurn();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 800);

    // The new row arrived with the store's reload, far down its day.
    AgendaScrollLayout layout = fiveDays();
    layout.sections[4].height = 600;
    layout.contentHeight += 400;
    layout.rows.append({"x", 1250, 40, dayStart(2026, 3, 5)});
    layout.viewportTop = 800;
    coordinator.layoutChanged(layout);
    coordinator.animationFinished(commands[0].ticket);
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{r});
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[1].y, 990);  // too far below the header: the row alone
    EXPECT_EQ(commands[1].animation, Motion::quick());
}

// Rows that come or go above the requested day while the list scrolls there
// (a day picked before it leaves the list, a reload lays out other rows)
// move its section; the scroll follows, so its header ends at the top.
TEST_F(ScrollHandshake, ARequestFollowsItsDayWhenTheRowsAboveChange) {
    const AgendaScrollRequest r = request(4, true);
    coordinator.scrollRequestChanged(r);
    runTurn();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 600);
    coordinator.phaseChanged(Phase::animating);

    AgendaScrollLayout layout = fiveDays();
    layout.viewportTop = 300;
    for (int i = 1; i < 5; ++i) layout.sections[i].top -= 120;  // the second day shrank
    coordinator.layoutChanged(layout);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[1].y, 480);
    EXPECT_EQ(commands[1].animation, Motion::gentle());
    coordinator.layoutChanged(layout);  // the same place: nothing more
    EXPECT_EQ(commands.size(), 2);

    coordinator.animationFinished(commands[0].ticket);  // the first animation, cut short
    EXPECT_TRUE(finished.isEmpty());
    coordinator.phaseChanged(Phase::idle);
    coordinator.animationFinished(commands[1].ticket);
    EXPECT_EQ(finished, QList<AgendaScrollRequest>{r});
    EXPECT_FALSE(coordinator.isProgrammaticScroll());

    // Done: later changes above the day are the list's to keep in place.
    for (int i = 1; i < 5; ++i) layout.sections[i].top += 50;
    coordinator.layoutChanged(layout);
    EXPECT_EQ(commands.size(), 2);
}

// A jump to a day puts its header at the top of the content range, which
// the list may have above 0 after laying out rows around an earlier jump.
TEST_F(ScrollHandshake, AJumpReachesADayAboveTheContentsZero) {
    AgendaScrollLayout layout = fiveDays();
    layout.contentTop = -1000;
    layout.contentHeight += 1000;
    for (auto& section : layout.sections) section.top -= 1000;
    coordinator.layoutChanged(layout);
    coordinator.scrollRequestChanged(request(2, false));
    runTurn();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, -800);
}

// Tab to a control in a row below the edge brings the row in; that is the
// user's own moving about, so the day now at the top is reported once the
// list has come to rest.
TEST_F(ScrollHandshake, TheKeyboardFocusBringsItsRowInAsTheUsersScroll) {
    coordinator.reportFocusInRow(QStringLiteral("d"), wall(2026, 3, 5, 9, 0));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 560);
    EXPECT_EQ(commands[0].animation, Motion::quick());
    EXPECT_FALSE(coordinator.isScrollingToRow());
    coordinator.phaseChanged(Phase::animating);
    scrolledTo(300);
    EXPECT_TRUE(reported.isEmpty());
    coordinator.phaseChanged(Phase::idle);
    coordinator.animationFinished(commands[0].ticket);
    scrolledTo(560);
    EXPECT_EQ(reported, QList<QDateTime>{dayStart(2026, 3, 3)});

    // Not while a requested scroll runs.
    coordinator.scrollRequestChanged(request(1, true));
    coordinator.reportFocusInRow(QStringLiteral("a"), dayStart(2026, 3, 1));
    EXPECT_EQ(commands.size(), 1);
}

// A highlighted row whose day is not laid out: the view jumps to the day,
// and the row is brought in with its next report.
TEST_F(ScrollHandshake, AHighlightFarAwayJumpsToItsDayFirst) {
    QList<QDateTime> jumps;
    QObject::connect(&coordinator, &AgendaScrollCoordinator::positionAtDay,
                     [&](const QDateTime& day) { jumps.append(day); });
    coordinator.highlightChanged(QStringLiteral("far"), wall(2026, 3, 20, 9, 0));
    EXPECT_EQ(jumps, QList<QDateTime>{dayStart(2026, 3, 20)});
    EXPECT_TRUE(commands.isEmpty());

    AgendaScrollLayout layout = fiveDays();
    layout.sections.append({dayStart(2026, 3, 20), 5000, 400});
    layout.rows.append({"far", 5330, 40, dayStart(2026, 3, 20)});
    layout.contentHeight = 6000;
    layout.viewportTop = 5000;
    coordinator.layoutChanged(layout);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].y, 5070);  // the row's bottom at the bottom edge
    EXPECT_EQ(commands[0].animation, std::nullopt);
    EXPECT_TRUE(reported.isEmpty());
    runTurn();
    EXPECT_FALSE(coordinator.isScrollingToRow());

    // A day the view cannot find ends it in the next turn.
    coordinator.highlightChanged(QStringLiteral("nowhere"), dayStart(2026, 4, 30));
    EXPECT_TRUE(coordinator.isScrollingToRow());
    runTurn();
    EXPECT_FALSE(coordinator.isScrollingToRow());
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

TEST(ReportItems, GroupsDelegatesIntoSectionsAndRows) {
    AgendaScrollCoordinator coordinator(test::rowCalendar());
    const QDateTime first = test::dayStart(2026, 3, 1);
    const QDateTime second = test::dayStart(2026, 3, 2);
    auto item = [](const QDateTime& day, const QString& rowID, double top, double height) {
        return QVariantMap{{"day", day}, {"rowID", rowID}, {"top", top}, {"height", height}};
    };
    // In the order delegates were created, which need not be the list's.
    coordinator.reportItems(10, 100, -40, 500,
                            {item(second, {}, 80, 20), item(first, {}, 0, 20), item(first, "a", 20, 30),
                             item(first, "b", 50, 30), item(second, "c", 100, 40)});
    const AgendaScrollLayout& layout = coordinator.layout();
    EXPECT_EQ(layout.viewportTop, 10);
    EXPECT_EQ(layout.contentTop, -40);
    EXPECT_EQ(layout.contentHeight, 500);
    EXPECT_EQ(layout.sections, (QList<AgendaScrollLayout::Section>{{first, 0, 80}, {second, 80, 60}}));
    EXPECT_EQ(layout.rows,
              (QList<AgendaScrollLayout::Row>{{"a", 20, 30, first}, {"b", 50, 30, first}, {"c", 100, 40, second}}));
    EXPECT_EQ(coordinator.topDay(), first);

    coordinator.reportPhase(int(AgendaScrollPhase::tracking));
    EXPECT_EQ(coordinator.phase(), AgendaScrollPhase::tracking);
    coordinator.reportPhase(99);  // not a phase
    EXPECT_EQ(coordinator.phase(), AgendaScrollPhase::tracking);
}

}  // namespace
}  // namespace quillet
