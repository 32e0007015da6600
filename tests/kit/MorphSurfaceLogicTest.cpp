/*
 * Tests the surface's rules at three levels: the animations worked out from a timing, the logic
 * object that numbers changes and remembers the last measurement, and the controller that offers
 * both through properties and signals. The tests stand in for the view: they report sizes with
 * measure() and hand a phase or its token back to complete(), so no real time has to pass. What
 * links the levels is the change number, which tells a completion that is still current from one
 * that a later change has overtaken. Sizes and radii come from the stored measurement, or from the
 * seed while there is none to use.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "kit/MorphSurfaceController.h"
#include "kit/MorphSurfaceLogic.h"
#include "kit/MorphTiming.h"

namespace {

using namespace quillet;
using Kind = MorphSurfaceLogic::Completion::Kind;

// An invalid QVariant stands for "nothing shown"; the three strings below are content identifiers.
const QVariant none;
const QVariant a(QStringLiteral("A"));
const QVariant b(QStringLiteral("B"));
const QVariant c(QStringLiteral("C"));
// Half the seed's height is 14, the radius the tests below expect while nothing has been measured.
const QSizeF seed(56, 28);

TEST(MorphTiming, DefaultsAreTheDocumentedConstants) {
    const MorphTiming timing;
    EXPECT_EQ(timing.duration, 0.4);
    EXPECT_EQ(timing.contentDelay, 0.09);
    EXPECT_EQ(timing.blur, 8.0);
    EXPECT_EQ(timing.speed, 1.0);
    EXPECT_EQ(MorphTiming::defaults(), timing);
    // Comparing addresses shows that defaults() hands out one shared object, not a fresh copy per
    // call.
    EXPECT_EQ(&MorphTiming::defaults(), &MorphTiming::defaults());
}

TEST(MorphAnimations, TheMorphSpringAndItsReducedForm) {
    const MorphTiming timing;
    EXPECT_EQ(MorphAnimations::morph(timing, false), MotionAnimation::spring(0.4, 1.0, 0));
    EXPECT_EQ(MorphAnimations::morph(timing, true), MotionAnimation::easeInOut(0.15));
    EXPECT_EQ(MorphAnimations::resize(timing, false), MotionAnimation::spring(0.4, 1.0, 0));
    // An empty result means "do not animate": under reduced motion the size jumps, while morph()
    // still gives a short ease.
    EXPECT_FALSE(MorphAnimations::resize(timing, true));
}

TEST(MorphAnimations, TheFadeIsSkippedOnASolidSeedAndUnderReducedMotion) {
    const MorphTiming timing;
    // After the timing the arguments are reduced motion, showing, and whether the seed is solid.
    EXPECT_EQ(MorphAnimations::fade(timing, false, true, false), MotionAnimation::spring(0.4, 1.0, 0));
    EXPECT_FALSE(MorphAnimations::fade(timing, false, true, true));  // showing on a solid seed: at once
    EXPECT_EQ(MorphAnimations::fade(timing, false, false, true), MotionAnimation::spring(0.4, 1.0, 0));  // hiding fades
    // Reduced motion drops the fade in both directions, without regard to the seed.
    EXPECT_FALSE(MorphAnimations::fade(timing, true, false, false));
    EXPECT_FALSE(MorphAnimations::fade(timing, true, true, false));
}

TEST(MorphAnimations, ContentComesInLateAndLeavesQuickly) {
    const MorphTiming timing;
    const DelayedAnimation in = MorphAnimations::contentInsertion(timing, false);
    EXPECT_EQ(in.animation, MotionAnimation::spring(0.4, 1.0, 0));
    EXPECT_DOUBLE_EQ(in.delay, 0.09);
    // The delay is kept in seconds and converted here: 0.09 s gives the 90 ms that the controller
    // later sends with phaseStarted.
    EXPECT_EQ(in.delayMs(), 90);
    EXPECT_EQ(MorphAnimations::contentRemoval(timing, false), MotionAnimation::easeOut(0.14));
    // Content arrives from the full blur of 8 and a scale of 0.9, but leaves towards half that
    // blur and 0.96, so the leaving content changes less.
    EXPECT_EQ(MorphAnimations::contentInsertionStart(timing, false), (EffectState{8, 0.9, 0, 0, 0}));
    EXPECT_EQ(MorphAnimations::contentRemovalEnd(timing, false), (EffectState{4, 0.96, 0, 0, 0}));
}

TEST(MorphAnimations, UnderReducedMotionContentOnlyFades) {
    const MorphTiming timing;
    const DelayedAnimation in = MorphAnimations::contentInsertion(timing, true);
    EXPECT_EQ(in.animation, MotionAnimation::easeInOut(0.15));
    EXPECT_EQ(in.delay, 0);
    EXPECT_EQ(MorphAnimations::contentRemoval(timing, true), MotionAnimation::easeInOut(0.15));
    // With no blur and a scale of 1, arriving and leaving content share one end state, and neither
    // moves nor changes size.
    EXPECT_EQ(MorphAnimations::contentInsertionStart(timing, true), (EffectState{0, 1, 0, 0, 0}));
    EXPECT_EQ(MorphAnimations::contentRemovalEnd(timing, true), (EffectState{0, 1, 0, 0, 0}));
}

TEST(MorphAnimations, PhasesReportWhenShownOrOnceTheHideIsOver) {
    MorphTiming timing;
    const DelayedAnimation show = MorphAnimations::phase(timing, false, true);
    EXPECT_EQ(show.animation, MotionAnimation::spring(0.4, 1.0, 0));
    EXPECT_DOUBLE_EQ(show.delay, 0.09);
    // Logically complete: after the delay and the spring's response.
    EXPECT_DOUBLE_EQ(MorphAnimations::phaseCompletion(timing, false, true), 0.49);
    // A hide has no delay, since the delay exists to bring new content in late.
    const DelayedAnimation hide = MorphAnimations::phase(timing, false, false);
    EXPECT_EQ(hide.animation, MotionAnimation::spring(0.4, 1.0, 0));
    EXPECT_EQ(hide.delay, 0);
    // Removed: once the spring has settled.
    EXPECT_DOUBLE_EQ(MorphAnimations::phaseCompletion(timing, false, false), hide.animation.runDuration());
    // A spring is still settling when its response time is over, so a hide is reported later than
    // the 0.4 s duration suggests.
    EXPECT_GT(hide.animation.runDuration(), 0.4);

    timing.duration = 0.1;  // a hide never springs faster than 0.14
    EXPECT_EQ(MorphAnimations::phase(timing, false, false).animation, MotionAnimation::spring(0.14, 1.0, 0));
    // The lower limit holds for hides alone: the same 0.1 passes unchanged into a show.
    EXPECT_EQ(MorphAnimations::phase(timing, false, true).animation, MotionAnimation::spring(0.1, 1.0, 0));

    // The duration is still 0.1 here, which shows that the reduced form's 0.15 is fixed and does
    // not follow timing.duration.
    for (const bool showing : {true, false}) {
        EXPECT_EQ(MorphAnimations::phase(timing, true, showing).animation, MotionAnimation::easeInOut(0.15));
        EXPECT_EQ(MorphAnimations::phase(timing, true, showing).delay, 0);
        EXPECT_DOUBLE_EQ(MorphAnimations::phaseCompletion(timing, true, showing), 0.15);
    }
}

TEST(MorphAnimations, SpeedTwoHalvesEveryDurationAndTheDelay) {
    MorphTiming timing;
    // Times are divided by the speed: 0.4 becomes 0.2, the delay 0.09 becomes 0.045, and a show
    // completes after (0.09 + 0.4) / 2 = 0.245. The fixed 0.15 and 0.14 are scaled too.
    timing.speed = 2;
    EXPECT_EQ(MorphAnimations::morph(timing, false), MotionAnimation::spring(0.2, 1.0, 0));
    EXPECT_EQ(MorphAnimations::morph(timing, true), MotionAnimation::easeInOut(0.075));
    EXPECT_DOUBLE_EQ(MorphAnimations::contentInsertion(timing, false).delay, 0.045);
    EXPECT_EQ(MorphAnimations::contentRemoval(timing, false), MotionAnimation::easeOut(0.07));
    EXPECT_DOUBLE_EQ(MorphAnimations::phaseCompletion(timing, false, true), 0.245);
    EXPECT_DOUBLE_EQ(MorphAnimations::phaseCompletion(timing, true, false), 0.075);
    // The same spring, compressed in time.
    EXPECT_NEAR(MorphAnimations::morph(timing, false).runDuration() * 2,
                MorphAnimations::morph(MorphTiming{}, false).runDuration(), 1e-9);
}

TEST(MorphAnimations, ASpeedThatWouldStopTimeCountsAsOne) {
    MorphTiming timing;
    // Dividing by 0 would give a time without end, so the result has to equal that of the default
    // speed.
    timing.speed = 0;
    EXPECT_EQ(MorphAnimations::morph(timing, false), MotionAnimation::spring(0.4, 1.0, 0));
}

TEST(MorphSurfaceLogic, NothingShownFromTheStartStartsNothing) {
    MorphSurfaceLogic logic;
    // sequence() takes the previous and the current identifier, and returns no phase when there is
    // nothing to show or hide.
    EXPECT_FALSE(logic.sequence(none, none));
    EXPECT_FALSE(logic.sequence(QVariant::fromValue(nullptr), none));
    EXPECT_EQ(logic.change(), 0);
    EXPECT_FALSE(MorphSurfaceLogic::isPresented(none));
    EXPECT_FALSE(MorphSurfaceLogic::isPresented(QVariant::fromValue(nullptr)));
    // What counts is whether there is a value, not whether it is truthy: 0 and an empty string are
    // usable identifiers.
    EXPECT_TRUE(MorphSurfaceLogic::isPresented(QVariant(0)));
    EXPECT_TRUE(MorphSurfaceLogic::isPresented(QVariant(QString())));
    EXPECT_EQ(logic.currentSize(none, seed), seed);
}

TEST(MorphSurfaceLogic, AFirstShowReportsItsIdentifier) {
    MorphSurfaceLogic logic;
    // Equal identifiers stand for a surface that appears with its content already set. No change
    // has been counted yet, so this still starts a show.
    const auto phase = logic.sequence(a, a);
    ASSERT_TRUE(phase);
    EXPECT_EQ(logic.change(), 1);
    // A phase carries its change number, whether it shows, and the identifier to report.
    EXPECT_EQ(*phase, (MorphSurfaceLogic::Phase{1, true, a}));
    EXPECT_EQ(logic.complete(*phase), (MorphSurfaceLogic::Completion{Kind::Shown, a}));
}

TEST(MorphSurfaceLogic, OnlyTheLatestOfQuickChangesReports) {
    MorphSurfaceLogic logic;
    const auto toA = logic.sequence(none, a);
    const auto toB = logic.sequence(a, b);
    const auto toC = logic.sequence(b, c);
    ASSERT_TRUE(toA && toB && toC);
    // The phases for A and B carry older change numbers than the current one, so completing them
    // yields None even though their shows did start.
    EXPECT_EQ(logic.complete(*toA).kind, Kind::None);
    EXPECT_EQ(logic.complete(*toB).kind, Kind::None);
    EXPECT_EQ(logic.complete(*toC), (MorphSurfaceLogic::Completion{Kind::Shown, c}));
}

TEST(MorphSurfaceLogic, AHideReportsHiddenUnlessShownAgainMeanwhile) {
    MorphSurfaceLogic logic;
    logic.sequence(none, a);
    const auto hide = logic.sequence(a, none);
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->showing);
    EXPECT_EQ(logic.complete(*hide).kind, Kind::Hidden);
    const auto again = logic.sequence(none, a);
    // The same hide phase reported Hidden two lines earlier. After a newer show has been counted
    // it is out of date and yields None.
    EXPECT_EQ(logic.complete(*hide).kind, Kind::None);
    EXPECT_EQ(logic.complete(*again).kind, Kind::Shown);
}

TEST(MorphSurfaceLogic, GoingAwayDropsRunningPhases) {
    MorphSurfaceLogic logic;
    const auto show = logic.sequence(a, a);
    // Going away makes the running phase stale without starting another, so a late completion
    // finds nothing to report.
    logic.disappear();
    EXPECT_EQ(logic.complete(*show).kind, Kind::None);
}

TEST(MorphSurfaceLogic, MeasuringGivesNewContentANewGlassIdentity) {
    MorphSurfaceLogic logic;
    // The first measurement of an identifier creates glass number 1; the number grows when a
    // measurement arrives for different content.
    logic.measure({200, 36}, a, std::nullopt);
    EXPECT_EQ(logic.glassCount(), 1);
    EXPECT_EQ(logic.glassIdentity(a), 1);
    logic.measure({220, 36}, a, std::nullopt);  // same content, new size: same glass
    EXPECT_EQ(logic.glassCount(), 1);
    logic.measure({120, 30}, b, 8.0);
    EXPECT_EQ(logic.glassCount(), 2);
    // The measurement holds the identifier, its glass number, the size, the corner radius and the
    // flag that marks it as older than a hide.
    EXPECT_EQ(*logic.measured(), (MorphMeasurement{b, 2, {120, 30}, 8.0, false}));
}

TEST(MorphSurfaceLogic, ThePreviousSizeHoldsUntilNewContentIsMeasured) {
    MorphSurfaceLogic logic;
    logic.measure({200, 36}, a, std::nullopt);
    EXPECT_EQ(logic.currentSize(a, seed), QSizeF(200, 36));
    // B is shown but not measured yet: A's size stays in use.
    EXPECT_EQ(logic.currentSize(b, seed), QSizeF(200, 36));
    logic.measure({90, 30}, b, std::nullopt);
    EXPECT_EQ(logic.currentSize(b, seed), QSizeF(90, 30));
    // With nothing shown the seed applies at once, although B's measurement is still stored.
    EXPECT_EQ(logic.currentSize(none, seed), seed);
}

TEST(MorphSurfaceLogic, AfterAHideTheSameContentSpringsBackAndOtherContentStartsFromTheSeed) {
    MorphSurfaceLogic logic;
    logic.measure({200, 36}, a, std::nullopt);
    // A hide keeps the measurement and just flags it, which is what lets the same content return
    // without being measured again.
    logic.presentedChanged(false, none, std::nullopt);
    EXPECT_TRUE(logic.measured()->isFromBeforeHide);
    EXPECT_EQ(logic.currentSize(a, seed), QSizeF(200, 36));  // same identifier: straight to its old size
    EXPECT_EQ(logic.currentSize(b, seed), seed);              // another: the seed until measured
    // Showing A again clears the flag and also takes over the corner radius given with the call,
    // here 12.
    logic.presentedChanged(true, a, 12.0);
    EXPECT_FALSE(logic.measured()->isFromBeforeHide);
    EXPECT_EQ(logic.measured()->cornerRadius, 12.0);
}

TEST(MorphSurfaceLogic, ShowingOtherContentAfterAHideKeepsTheOldFlag) {
    MorphSurfaceLogic logic;
    logic.measure({200, 36}, a, std::nullopt);
    logic.presentedChanged(false, none, std::nullopt);
    // The stored measurement is still A's. Were the flag cleared for B, B would start from A's 200
    // × 36, as it does when content changes without a hide in between.
    logic.presentedChanged(true, b, std::nullopt);
    EXPECT_TRUE(logic.measured()->isFromBeforeHide);
    EXPECT_EQ(logic.currentSize(b, seed), seed);
}

TEST(MorphSurfaceLogic, TheOutlinesRadiusIsAtMostHalfTheHeight) {
    struct Row {
        std::optional<double> cornerRadius;
        double expected;
    };
    // At a height of 36 the limit is 18: no radius gives the full capsule, 30 is cut down to 18,
    // and 8 stays as it is.
    for (const Row& row : {Row{std::nullopt, 18}, Row{30.0, 18}, Row{8.0, 8}}) {
        MorphSurfaceLogic logic;
        logic.measure({200, 36}, a, row.cornerRadius);
        EXPECT_EQ(logic.shapeCornerRadius(a, row.cornerRadius, seed), row.expected);
        // The glass radius takes no radius argument; it comes from the one stored with the
        // measurement.
        EXPECT_EQ(logic.glassCornerRadius(a, seed), row.expected);
    }
    MorphSurfaceLogic unmeasured;
    EXPECT_EQ(unmeasured.shapeCornerRadius(a, 8.0, seed), 8);
    // Without a measurement the limit comes from the seed: 28 / 2 = 14.
    EXPECT_EQ(unmeasured.shapeCornerRadius(a, std::nullopt, seed), 14);
    EXPECT_EQ(unmeasured.glassCornerRadius(a, seed), 14);  // the seed's capsule
}

TEST(MorphSurfaceLogic, ACornerRadiusChangeFollowsTheShownContentOnly) {
    MorphSurfaceLogic logic;
    logic.measure({200, 36}, a, std::nullopt);
    // B is not the measured content, so its radius must leave A's entry untouched.
    logic.cornerRadiusChanged(b, 6.0);
    EXPECT_EQ(logic.measured()->cornerRadius, std::nullopt);
    logic.cornerRadiusChanged(a, 6.0);
    EXPECT_EQ(logic.measured()->cornerRadius, 6.0);
    EXPECT_EQ(logic.shapeCornerRadius(a, 6.0, seed), 6);
}

// The controller: the same rules behind properties and signals.
class MorphSurfaceControllerTest : public testing::Test {
protected:
    // Declared before the spies because members are built in order and destroyed in reverse: the
    // spies need a live controller to connect to.
    MorphSurfaceController controller;
    QSignalSpy phases{&controller, &MorphSurfaceController::phaseStarted};
    QSignalSpy shown{&controller, &MorphSurfaceController::shown};
    QSignalSpy hidden{&controller, &MorphSurfaceController::hidden};

    // phaseStarted carries the token, whether it shows, the delay in ms and the completion time in
    // ms. Call this only after a phase has started, since last() needs a non-empty list.
    qint64 lastToken() const { return phases.last().at(0).toLongLong(); }
};

TEST_F(MorphSurfaceControllerTest, NothingHappensBeforeItAppearsOrWhenNothingIsShown) {
    // Setting an identifier before appear() merely stores it. It is gone again when the surface
    // appears, so no change is counted.
    controller.setSurfaceId(a);
    EXPECT_EQ(phases.count(), 0);
    controller.setSurfaceId(none);
    controller.appear();
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(controller.change(), 0);
    EXPECT_FALSE(controller.presented());
}

TEST_F(MorphSurfaceControllerTest, AppearingWithContentShowsItAndReportsOnce) {
    controller.setSurfaceId(a);
    controller.appear();
    // A second appear() must not start another phase.
    controller.appear();
    ASSERT_EQ(phases.count(), 1);
    EXPECT_EQ(controller.change(), 1);
    EXPECT_TRUE(phases.last().at(1).toBool());
    EXPECT_EQ(phases.last().at(2).toInt(), 90);
    // 90 ms of delay plus the spring's 400 ms.
    EXPECT_EQ(phases.last().at(3).toInt(), 490);
    controller.complete(lastToken());
    // A token counts once; completing it again must not repeat the signal.
    controller.complete(lastToken());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.last().at(0), a);
}

TEST_F(MorphSurfaceControllerTest, QuickChangesReportOnlyTheLast) {
    controller.appear();
    controller.setSurfaceId(a);
    // The token has to be read before the next change, because lastToken() looks at the newest
    // signal.
    const qint64 tokenA = lastToken();
    controller.setSurfaceId(b);
    const qint64 tokenB = lastToken();
    controller.setSurfaceId(c);
    controller.complete(tokenA);
    controller.complete(tokenB);
    EXPECT_EQ(shown.count(), 0);
    controller.complete(lastToken());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.last().at(0), c);
}

TEST_F(MorphSurfaceControllerTest, HidingReportsHiddenAndDisappearingReportsNothing) {
    controller.appear();
    controller.setSurfaceId(a);
    // A null identifier hides the surface just as an invalid one does.
    controller.setSurfaceId(QVariant::fromValue(nullptr));
    EXPECT_FALSE(phases.last().at(1).toBool());
    controller.complete(lastToken());
    EXPECT_EQ(hidden.count(), 1);

    controller.setSurfaceId(b);
    controller.disappear();
    controller.complete(lastToken());
    // Zero covers both contents: A was hidden before its show completed, and B's token went stale
    // with disappear().
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(MorphSurfaceControllerTest, UndefinedAndNullAreBothNothing) {
    controller.appear();
    // Going from invalid to null is no change in what is shown, so no phase starts.
    controller.setSurfaceId(QVariant::fromValue(nullptr));
    EXPECT_EQ(phases.count(), 0);
}

TEST_F(MorphSurfaceControllerTest, SizesFollowMeasurementsAndHides) {
    QSignalSpy layout(&controller, &MorphSurfaceController::layoutChanged);
    controller.setSurfaceId(a);
    controller.appear();
    EXPECT_EQ(controller.currentSize(), seed);
    controller.measure({200, 36}, a);
    EXPECT_EQ(controller.currentSize(), QSizeF(200, 36));
    EXPECT_EQ(controller.shapeCornerRadius(), 18);
    EXPECT_EQ(controller.glassIdentity(), 1);
    // The single signal comes from measure(): setting the identifier and appearing left the layout
    // at the seed.
    EXPECT_EQ(layout.count(), 1);
    controller.setSurfaceId(none);
    EXPECT_EQ(controller.currentSize(), seed);
    controller.setSurfaceId(a);
    // No new measurement was needed, since A's old one survived the hide.
    EXPECT_EQ(controller.currentSize(), QSizeF(200, 36));
    controller.setSurfaceId(none);
    controller.setSurfaceId(b);
    EXPECT_EQ(controller.currentSize(), seed);
    controller.measure({0, 0}, none);  // nothing shown has no size
    EXPECT_EQ(controller.currentSize(), seed);
}

TEST_F(MorphSurfaceControllerTest, CornerRadiusNumbersOrNone) {
    controller.setSurfaceId(a);
    controller.appear();
    controller.measure({200, 36}, a);
    controller.setCornerRadius(8);
    // The radius applies to the measurement already made; the content need not be measured again.
    EXPECT_EQ(controller.shapeCornerRadius(), 8);
    EXPECT_EQ(controller.cornerRadius(), QVariant(8.0));
    // An invalid value means "no radius", which brings back the capsule of 36 / 2 = 18.
    controller.setCornerRadius(QVariant());
    EXPECT_EQ(controller.shapeCornerRadius(), 18);
    EXPECT_FALSE(controller.cornerRadius().isValid());
}

TEST_F(MorphSurfaceControllerTest, AnimationsFollowReducedMotionAndTheSeed) {
    // Counts the changes in this test: one when content is shown on the solid seed, which removes
    // the fade, and one when reduced motion is switched on.
    QSignalSpy animations(&controller, &MorphSurfaceController::animationsChanged);
    EXPECT_TRUE(controller.resizeAnimated());
    controller.setSeedIsSolid(true);
    EXPECT_TRUE(controller.fadeAnimated());  // nothing shown: hiding still fades
    controller.setSurfaceId(a);
    EXPECT_FALSE(controller.fadeAnimated());
    controller.setReducedMotion(true);
    EXPECT_FALSE(controller.resizeAnimated());
    EXPECT_EQ(controller.fillMotion(), MotionAnimation::easeInOut(0.15));
    EXPECT_EQ(controller.contentInDelayMs(), 0);
    EXPECT_EQ(controller.contentInStart(), (EffectState{0, 1, 0, 0, 0}));
    EXPECT_EQ(animations.count(), 2);  // the solid seed changed nothing while nothing was shown
}

TEST_F(MorphSurfaceControllerTest, BlackContentIsDark) {
    controller.setFill(MorphFill::Glass);
    EXPECT_FALSE(controller.contentDark());
    // Dark content needs either dark mode or the black fill; the last check has the fill alone.
    controller.setDarkMode(true);
    EXPECT_TRUE(controller.contentDark());
    controller.setDarkMode(false);
    controller.setFill(MorphFill::Black);
    EXPECT_TRUE(controller.contentDark());
}

}  // namespace
