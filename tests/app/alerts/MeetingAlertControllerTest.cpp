// The meeting alert controller driven minute by minute through a fake clock:
// which pill shows, which sounds play, when the window is placed, shown and
// taken away.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/alerts/MeetingAlertFakes.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

namespace {

using namespace quillet;
using namespace std::chrono_literals;
using namespace quillet::test;

class MeetingAlertControllerTest : public testing::Test {
protected:
    MeetingAlertControllerTest() : defaults(dir.filePath(QStringLiteral("preferences.json"))) {
        registerDefaults(defaults);
        model.setNow(time.now());
    }

    // Makes the controller and starts the model's minute clock.
    void start() {
        controller = std::make_unique<MeetingAlertController>(
            model, defaults, time, feedback, fakePanels(panel, Qt::AlignTop | Qt::AlignHCenter, &panelsMade));
        model.controller = controller.get();
        time.every(60s, [this] { model.setNow(time.now()); });
    }

    // Moves the clock on by whole minutes and lets the controller refresh.
    void minutes(int count) {
        time.advance(std::chrono::minutes(count));
        time.runDue();
    }

    std::optional<MeetingPillID> pill() const { return controller->state().pillID; }
    MeetingPillContent content() const { return controller->contentFor(controller->pillId()); }

    QTemporaryDir dir;
    FakeTime time{tenOClock()};
    Defaults defaults;
    FakeModel model;
    RecordingFeedback feedback;
    FakePanel* panel = nullptr;
    int panelsMade = 0;
    std::unique_ptr<MeetingAlertController> controller;
};

TEST_F(MeetingAlertControllerTest, AMeetingApproachesStartsTurnsLateAndGoes) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 5));
    model.setEvents({standup});
    start();

    // 10:00, five minutes ahead: approaching; no pill, no sound, no window.
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_TRUE(feedback.played.isEmpty());
    EXPECT_TRUE(controller->sounded().isEmpty());
    EXPECT_EQ(panelsMade, 0);

    // 10:05, the start: the start sound and the starting pill in a placed
    // window in front.
    minutes(5);
    EXPECT_EQ(feedback.played, QList<FeedbackEvent>{FeedbackEvent::Start});
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));
    EXPECT_EQ(controller->state().event, standup);
    ASSERT_EQ(panelsMade, 1);
    EXPECT_EQ(panel->placed, 1);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(controller->placedFor(), standup.id());
    EXPECT_EQ(content().startingText(), QStringLiteral("Standup is starting"));

    // 10:06: still starting; nothing new.
    minutes(1);
    EXPECT_EQ(feedback.played.size(), 1);
    EXPECT_EQ(panel->placed, 1);

    // 10:07, two minutes in: the error sound and the late form, in place.
    QSignalSpy pillChanges(controller.get(), &MeetingAlertController::pillIdChanged);
    minutes(1);
    EXPECT_EQ(feedback.played, (QList<FeedbackEvent>{FeedbackEvent::Start, FeedbackEvent::Error}));
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), true}));
    EXPECT_EQ(controller->lateMinutes(), 2);
    EXPECT_EQ(controller->lateText(), QStringLiteral("You’re 2 min late"));
    EXPECT_EQ(pillChanges.size(), 1);
    EXPECT_EQ(panel->placed, 1);

    // 10:08: the minutes count on without a sound or a new pill.
    QSignalSpy minuteChanges(controller.get(), &MeetingAlertController::lateMinutesChanged);
    minutes(1);
    EXPECT_EQ(controller->lateMinutes(), 3);
    EXPECT_EQ(minuteChanges.size(), 1);
    EXPECT_EQ(pillChanges.size(), 1);
    EXPECT_EQ(feedback.played.size(), 2);

    // 10:14 is the last late minute; at 10:15 the pill hides and the sounds
    // are forgotten. The window waits for the pill to finish hiding.
    minutes(6);
    EXPECT_EQ(controller->lateMinutes(), 9);
    minutes(1);
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_TRUE(controller->sounded().isEmpty());
    EXPECT_EQ(controller->state().event, standup);  // kept for the leaving content
    EXPECT_EQ(controller->lateMinutes(), 9);
    EXPECT_TRUE(panel->visible);
    controller->pillDidHide();
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(feedback.played.size(), 2);
    EXPECT_EQ(panelsMade, 1);
}

TEST_F(MeetingAlertControllerTest, AnOpenPanelHoldsThePillBackButNotTheSound) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 1));
    model.setEvents({standup});
    model.setPanelOpen(true);
    start();

    minutes(1);
    EXPECT_EQ(feedback.played, QList<FeedbackEvent>{FeedbackEvent::Start});
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_EQ(panelsMade, 0);

    // Closing the panel shows the pill, silently.
    model.setPanelOpen(false);
    time.runDue();
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));
    EXPECT_EQ(feedback.played.size(), 1);

    // Opening it again hides the pill.
    model.setPanelOpen(true);
    time.runDue();
    EXPECT_EQ(pill(), std::nullopt);
}

TEST_F(MeetingAlertControllerTest, TurningAlertsOffHidesThePillAndForgetsTheSounds) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 0));
    model.setEvents({standup});
    start();
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));  // the first refresh runs at once
    EXPECT_EQ(feedback.played.size(), 1);

    defaults.setValue(prefs::showsMeetingAlerts, false);
    time.runDue();
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_TRUE(controller->sounded().isEmpty());

    // Back on: the meeting's pill comes back with its sound.
    defaults.setValue(prefs::showsMeetingAlerts, true);
    time.runDue();
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));
    EXPECT_EQ(feedback.played.size(), 2);

    // A value that is not a Boolean counts as the default, on.
    defaults.setValue(prefs::showsMeetingAlerts, QStringLiteral("no"));
    time.runDue();
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));
}

TEST_F(MeetingAlertControllerTest, DismissMarksTheMeetingAndThePillGoes) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 0));
    model.setEvents({standup});
    start();
    QSignalSpy handled(controller.get(), &MeetingAlertController::meetingHandled);

    controller->dismiss(content());
    EXPECT_EQ(model.actions, QStringList{QStringLiteral("mark Standup")});
    EXPECT_EQ(handled.size(), 1);
    time.runDue();
    EXPECT_EQ(pill(), std::nullopt);

    // A dismissed meeting gets no alert of any kind afterwards.
    for (int i = 0; i < 12; ++i) {
        minutes(1);
        EXPECT_EQ(pill(), std::nullopt);
    }
    EXPECT_EQ(feedback.played.size(), 1);
}

TEST_F(MeetingAlertControllerTest, JoinMarksClosesThePanelAndOpensTheLinkInThatOrder) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 0));
    model.setEvents({standup});
    start();
    const MeetingPillContent shown = content();
    controller->join(shown);
    EXPECT_EQ(model.actions, (QStringList{QStringLiteral("mark Standup"), QStringLiteral("dismiss panel"),
                                          QStringLiteral("open https://zoom.us/j/123456")}));
    time.runDue();
    EXPECT_EQ(pill(), std::nullopt);

    // A meeting without a link cannot be joined: nothing happens.
    AgendaEvent linkless = standup;
    linkless.mutableDetails().meetingLink.reset();
    model.actions.clear();
    controller->join(MeetingPillContent(linkless));
    controller->join(MeetingPillContent());
    controller->dismiss(MeetingPillContent());
    EXPECT_TRUE(model.actions.isEmpty());
}

TEST_F(MeetingAlertControllerTest, TheButtonsActOnTheMeetingTheirPillWasBuiltFor) {
    const AgendaEvent first = meetingAt(QStringLiteral("First"), QTime(10, 0));
    const AgendaEvent second = meetingAt(QStringLiteral("Second"), QTime(10, 1));
    model.setEvents({first, second});
    start();
    const QVariant firstPill = controller->pillId();
    const MeetingPillContent firstContent = controller->contentFor(firstPill);
    minutes(1);  // the second meeting starts and takes the pill
    ASSERT_EQ(pill(), (MeetingPillID{second.id(), false}));

    // The first pill's content, still leaving, dismisses the first meeting.
    controller->dismiss(firstContent);
    EXPECT_EQ(model.actions, QStringList{QStringLiteral("mark First")});
    // Content is only handed out for the pill that is shown.
    EXPECT_TRUE(controller->contentFor(firstPill).isEmpty());
    EXPECT_TRUE(controller->contentFor(QVariant()).isEmpty());
    EXPECT_EQ(controller->contentFor(controller->pillId()).eventID(), second.id());
}

TEST_F(MeetingAlertControllerTest, ASecondMeetingOverlapsTheFirst) {
    const AgendaEvent planning = meetingAt(QStringLiteral("Planning"), QTime(10, 0), 60);
    const AgendaEvent review = meetingAt(QStringLiteral("Review"), QTime(10, 4));
    model.setEvents({planning, review});
    start();

    // 10:00 Planning starts.
    EXPECT_EQ(pill(), (MeetingPillID{planning.id(), false}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->placed, 1);

    // 10:02 late by 2 (Review, 2 min away, is listed after it).
    minutes(2);
    EXPECT_EQ(pill(), (MeetingPillID{planning.id(), true}));
    EXPECT_EQ(feedback.played, (QList<FeedbackEvent>{FeedbackEvent::Start, FeedbackEvent::Error}));

    // 10:03: Review, a minute away, is nearer than Planning, three minutes
    // in: its approaching alert wins, and hides the pill. The sounds stay
    // remembered, since there still is an alert.
    minutes(1);
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_EQ(controller->sounded().size(), 2);
    controller->pillDidHide();
    EXPECT_FALSE(panel->visible);

    // 10:04 Review starts: its sound, its pill, the window placed for it.
    minutes(1);
    EXPECT_EQ(pill(), (MeetingPillID{review.id(), false}));
    EXPECT_EQ(feedback.played.last(), FeedbackEvent::Start);
    EXPECT_EQ(panel->placed, 2);
    EXPECT_EQ(controller->placedFor(), review.id());

    // Dismissing Review brings Planning's late pill back without a sound
    // (it sounded at 10:02) and places the window for it again.
    controller->dismiss(content());
    time.runDue();
    EXPECT_EQ(pill(), (MeetingPillID{planning.id(), true}));
    EXPECT_EQ(controller->lateMinutes(), 4);
    EXPECT_EQ(feedback.played.size(), 3);
    EXPECT_EQ(panel->placed, 3);
    EXPECT_EQ(controller->placedFor(), planning.id());
    EXPECT_EQ(panelsMade, 1);
}

TEST_F(MeetingAlertControllerTest, AWindowThatHidDuringTheHideKeepsANewPill) {
    const AgendaEvent first = meetingAt(QStringLiteral("First"), QTime(10, 0));
    const AgendaEvent second = meetingAt(QStringLiteral("Second"), QTime(10, 1));
    model.setEvents({first, second});
    start();
    controller->dismiss(content());
    time.runDue();
    ASSERT_EQ(pill(), std::nullopt);
    // Before the pill has finished hiding, the next meeting starts ...
    minutes(1);
    ASSERT_EQ(pill(), (MeetingPillID{second.id(), false}));
    // ... so the end of the hide leaves the window up.
    controller->pillDidHide();
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->orderedOut, 0);
}

TEST_F(MeetingAlertControllerTest, TheWindowIsPlacedAgainWhenTheAnchorMovesWhileAPillShows) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 2));
    model.setEvents({standup});
    start();
    controller->anchorMoved();  // no pill: nothing
    EXPECT_EQ(panelsMade, 0);

    minutes(2);
    ASSERT_EQ(panel->placed, 1);
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignHCenter));

    QSignalSpy anchorChanges(controller.get(), &MeetingAlertController::anchorChanged);
    panel->alignment = Qt::AlignTop | Qt::AlignRight;
    controller->anchorMoved();
    EXPECT_EQ(panel->placed, 2);
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignRight));
    EXPECT_EQ(anchorChanges.size(), 1);

    // No screen known: the window and the pill's side stay as they were.
    panel->alignment.reset();
    controller->anchorMoved();
    EXPECT_EQ(panel->placed, 3);
    EXPECT_EQ(controller->anchor(), int(Qt::AlignTop | Qt::AlignRight));
    EXPECT_EQ(pill(), (MeetingPillID{standup.id(), false}));
}

TEST_F(MeetingAlertControllerTest, ABurstOfChangesRefreshesOnce) {
    model.setEvents({meetingAt(QStringLiteral("Standup"), QTime(10, 30))});
    start();
    const int before = model.joinableReads;
    for (int i = 0; i < 5; ++i) controller->invalidate();
    model.setPanelOpen(true);
    EXPECT_EQ(model.joinableReads, before);  // nothing until the next turn
    time.runDue();
    EXPECT_EQ(model.joinableReads, before + 1);
    time.runDue();
    EXPECT_EQ(model.joinableReads, before + 1);
}

TEST_F(MeetingAlertControllerTest, WithoutAWindowTheStateStillFollowsTheAlerts) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 0));
    model.setEvents({standup});
    MeetingAlertController bare(model, defaults, time, feedback);
    EXPECT_EQ(bare.state().pillID, (MeetingPillID{standup.id(), false}));
    EXPECT_EQ(bare.panel(), nullptr);
    bare.pillDidHide();
    bare.anchorMoved();
}

TEST_F(MeetingAlertControllerTest, TheQmlFacingValuesFollowTheState) {
    const AgendaEvent standup = meetingAt(QStringLiteral("Standup"), QTime(10, 0));
    model.setEvents({standup});
    start();
    const QVariant id = controller->pillId();
    ASSERT_TRUE(id.canConvert<MeetingPillID>());
    EXPECT_EQ(id.value<MeetingPillID>(), (MeetingPillID{standup.id(), false}));
    EXPECT_EQ(controller->joinText(), QStringLiteral("Join"));
    EXPECT_EQ(controller->dismissText(), QStringLiteral("Dismiss"));

    controller->dismiss(content());
    time.runDue();
    EXPECT_TRUE(controller->pillId().isNull());
}

}  // namespace
