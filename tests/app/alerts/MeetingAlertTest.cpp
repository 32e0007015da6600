// The alert choice, the sounds and the pill's steps, its texts and where its
// window goes.

#include <gtest/gtest.h>

#include "app/alerts/MeetingAlertState.h"
#include "app/alerts/MeetingPillContent.h"
#include "app/alerts/MeetingPillPlacement.h"
#include "app/model/AgendaEventFixture.h"
#include "app/model/MeetingAlert.h"

namespace {

using namespace quillet;
using quillet::test::eventAt;
using quillet::test::referenceNow;

// An event whose start lies `sinceStartMs` before the reference now.
AgendaEvent startedAgo(const QString& title, qint64 sinceStartMs) {
    // The fixture places the event first, then start and end are overwritten, because the tests
    // need millisecond offsets. A positive value puts the start in the past and a negative one
    // puts it ahead: 30'000 started half a minute ago, -60'000 starts in a minute. The end moves
    // along, so the event stays 30 minutes long.
    AgendaEvent event = eventAt(title, 0, 30, true);
    event.start = referenceNow().addMSecs(-sinceStartMs);
    event.end = event.start.addSecs(30 * 60);
    return event;
}

// Wraps the pair in an optional so that one EXPECT_EQ compares the event and its alert together,
// and so that a result of std::nullopt fails the comparison instead of being dereferenced.
std::optional<MeetingAlertChoice> choice(const AgendaEvent& event, MeetingAlert alert) {
    return MeetingAlertChoice{event, alert};
}

// ---- the alert of one meeting ----

struct AlertCase {
    // Time since the start at the moment of the check, so negative values mean the meeting is
    // still ahead.
    qint64 sinceStartMs;
    // std::nullopt stands for no alert at all, which is not the same as approaching.
    std::optional<MeetingAlert> expected;
};

// The rows sit on both sides of the bounds. Approaching runs from -300'000 up to but not including
// 0, starting from 0 up to 120'000, late from 120'000 up to 600'000. The late minutes are whole
// minutes rounded down: 179'999 ms is still 2, 180'000 is 3, and 599'900 is 9.
TEST(MeetingAlertAt, EachKindHasExactBounds) {
    const AlertCase cases[] = {
        {-300'001, std::nullopt},                 // a little more than 5 min ahead
        {-300'000, MeetingAlert::approaching()},  // exactly 5 min ahead
        {-1, MeetingAlert::approaching()},
        {0, MeetingAlert::starting()},
        {119'999, MeetingAlert::starting()},
        {120'000, MeetingAlert::late(2)},
        {179'999, MeetingAlert::late(2)},
        {180'000, MeetingAlert::late(3)},
        {599'900, MeetingAlert::late(9)},
        {600'000, std::nullopt},
        {3'600'000, std::nullopt},
    };
    for (const AlertCase& c : cases) {
        // The offset is streamed into the message because all rows share this line, so a failure
        // would not show which row it came from.
        EXPECT_EQ(meetingAlertAt(startedAgo("Standup", c.sinceStartMs), referenceNow()), c.expected)
            << c.sinceStartMs;
    }
}

TEST(MeetingAlertAt, AnEventWithoutAStartHasNoAlert) {
    AgendaEvent event = startedAgo("Standup", 0);
    // A default QDateTime is invalid. The end stays valid, so it is the missing start alone that
    // has to rule the alert out.
    event.start = QDateTime();
    EXPECT_EQ(meetingAlertAt(event, referenceNow()), std::nullopt);
}

// The minutes take part in equality, so late(4) and late(5) are different alerts although both
// raise the same kind of pill. The sound and pill rules further down therefore compare pill IDs
// and not alerts.
TEST(MeetingAlert, OnlyStartingAndLateRaiseThePill) {
    EXPECT_FALSE(MeetingAlert::approaching().showsPill());
    EXPECT_TRUE(MeetingAlert::starting().showsPill());
    EXPECT_TRUE(MeetingAlert::late(4).showsPill());
    EXPECT_TRUE(MeetingAlert::late(4).isLate());
    EXPECT_FALSE(MeetingAlert::starting().isLate());
    EXPECT_NE(MeetingAlert::late(4), MeetingAlert::late(5));
}

// ---- the choice ----

TEST(PickMeetingAlert, NothingToChooseFromIsNoAlert) {
    EXPECT_EQ(pickMeetingAlert({}, referenceNow(), {}), std::nullopt);
}

// An event without an alert does not end the search. The first one is 301 s ahead, one second
// beyond the 300 s limit, so the choice moves on to the second.
TEST(PickMeetingAlert, TheFirstQualifyingEventInListOrderWins) {
    const AgendaEvent tooEarly = startedAgo("Later", -301'000);
    const AgendaEvent started = startedAgo("Started", 30'000);
    EXPECT_EQ(pickMeetingAlert({tooEarly, started}, referenceNow(), {}), choice(started, MeetingAlert::starting()));

    // Whatever its kind: an approaching meeting listed first beats a late one.
    const AgendaEvent soon = startedAgo("Soon", -60'000);
    const AgendaEvent late = startedAgo("Late", 180'000);
    EXPECT_EQ(pickMeetingAlert({soon, late}, referenceNow(), {}), choice(soon, MeetingAlert::approaching()));
    // The same two events in reverse order give the other result, which shows that position
    // decides and not urgency. Sorting the list is left to whoever supplies it.
    EXPECT_EQ(pickMeetingAlert({late, soon}, referenceNow(), {}), choice(late, MeetingAlert::late(3)));
}

// A handled meeting is passed over by its ID and the search goes on behind it. The second meeting
// started 200 s ago, which is 3 whole minutes, hence late(3).
TEST(PickMeetingAlert, HandledMeetingsAreSkipped) {
    const AgendaEvent first = startedAgo("First", 10'000);
    const AgendaEvent second = startedAgo("Second", 200'000);
    EXPECT_EQ(pickMeetingAlert({first, second}, referenceNow(), {first.id()}), choice(second, MeetingAlert::late(3)));
    EXPECT_EQ(pickMeetingAlert({first, second}, referenceNow(), {first.id(), second.id()}), std::nullopt);
}

TEST(PickMeetingAlert, OccurrencesOfOneSeriesAreApart) {
    AgendaEvent today = startedAgo("Standup", 10'000);
    AgendaEvent other = today;
    // The start is the sole difference between the two copies, so the ID has to depend on it. If
    // it did not, handling yesterday's occurrence would silence today's as well, and the ASSERT
    // stops the test before that check loses its meaning.
    other.start = today.start.addDays(-1);
    ASSERT_NE(today.id(), other.id());
    EXPECT_EQ(pickMeetingAlert({today}, referenceNow(), {other.id()}), choice(today, MeetingAlert::starting()));
}

TEST(CurrentMeetingAlert, TheSwitchTurnsEveryAlertOff) {
    const AgendaEvent started = startedAgo("Started", 30'000);
    // Both calls get the same qualifying meeting, so the switch alone explains the missing alert
    // in the second.
    EXPECT_EQ(currentMeetingAlert(true, {started}, referenceNow(), {}), choice(started, MeetingAlert::starting()));
    EXPECT_EQ(currentMeetingAlert(false, {started}, referenceNow(), {}), std::nullopt);
}

// ---- sounds ----

TEST(AlertSound, StartAndLateSoundOnceEachUntilAMomentWithoutAlert) {
    const AgendaEvent meeting = startedAgo("Standup", 0);
    // A pill is identified by its meeting and whether it is late. The minute count is not part of
    // it, so one meeting has two pills at most and each new late minute belongs to the same one.
    const MeetingPillID starting{meeting.id(), false};
    const MeetingPillID late{meeting.id(), true};

    // The returned set is fed into the next call throughout this test. The function gets its
    // memory of what has sounded through that argument, so a caller that drops the set would hear
    // the sound again.
    AlertSoundStep step = alertSound({}, choice(meeting, MeetingAlert::starting()));
    EXPECT_EQ(step.sound, FeedbackEvent::Start);
    EXPECT_EQ(step.sounded, SoundedPills{starting});

    step = alertSound(step.sounded, choice(meeting, MeetingAlert::starting()));
    EXPECT_EQ(step.sound, std::nullopt);

    // Becoming late changes the pill ID, so a second sound is due even though this meeting has
    // already sounded.
    step = alertSound(step.sounded, choice(meeting, MeetingAlert::late(2)));
    EXPECT_EQ(step.sound, FeedbackEvent::Error);
    EXPECT_EQ(step.sounded, (SoundedPills{starting, late}));

    step = alertSound(step.sounded, choice(meeting, MeetingAlert::late(3)));  // a new minute
    EXPECT_EQ(step.sound, std::nullopt);

    // Approaching changes nothing, not even the set.
    const AgendaEvent next = startedAgo("Next", -60'000);
    step = alertSound(step.sounded, choice(next, MeetingAlert::approaching()));
    EXPECT_EQ(step.sound, std::nullopt);
    EXPECT_EQ(step.sounded, (SoundedPills{starting, late}));

    // No alert at all forgets; the same pill sounds again afterwards.
    step = alertSound(step.sounded, std::nullopt);
    // A default step has no sound and an empty set. This is the one case here that clears the set,
    // unlike the approaching alert above, which leaves it alone.
    EXPECT_EQ(step, AlertSoundStep{});
    EXPECT_EQ(alertSound(step.sounded, choice(meeting, MeetingAlert::late(4))).sound, FeedbackEvent::Error);
}

// ---- showing and hiding ----

TEST(PresentAlert, AFirstPillNeedsTheWindowPlacedAndInFront) {
    // The arguments are the state so far, the meeting the window was last placed for, whether the
    // window is visible, and the new choice. With nothing shown before, all three window steps are
    // asked for, and placedFor is handed back for the next call.
    const AgendaEvent meeting = startedAgo("Standup", 0);
    const AlertPresentation step = presentAlert({}, std::nullopt, false, choice(meeting, MeetingAlert::starting()));
    EXPECT_TRUE(step.needsPanel);
    EXPECT_TRUE(step.placesPanel);
    EXPECT_TRUE(step.ordersFront);
    EXPECT_EQ(step.placedFor, meeting.id());
    EXPECT_EQ(step.state.pillID, (MeetingPillID{meeting.id(), false}));
    EXPECT_EQ(step.state.event, meeting);
    EXPECT_EQ(step.state.lateMinutes, 0);
}

TEST(PresentAlert, TheSameMeetingInAVisibleWindowStaysWhereItIs) {
    const AgendaEvent meeting = startedAgo("Standup", 150'000);
    MeetingAlertState shown;
    shown.pillID = MeetingPillID{meeting.id(), false};
    shown.event = meeting;
    shown.anchor = Qt::AlignTop | Qt::AlignRight;

    // The pill turns from starting to late, but the meeting matches the one already placed and the
    // window is visible. So it keeps its position and anchor, and is still ordered to the front.
    // 150 s since the start gives the 2 late minutes.
    const AlertPresentation late = presentAlert(shown, meeting.id(), true, choice(meeting, MeetingAlert::late(2)));
    EXPECT_FALSE(late.placesPanel);
    EXPECT_TRUE(late.ordersFront);
    EXPECT_EQ(late.state.pillID, (MeetingPillID{meeting.id(), true}));
    EXPECT_EQ(late.state.lateMinutes, 2);
    EXPECT_EQ(late.state.anchor, Qt::AlignTop | Qt::AlignRight);

    // A hidden window is placed again, even for the same meeting.
    EXPECT_TRUE(presentAlert(shown, meeting.id(), false, choice(meeting, MeetingAlert::late(2))).placesPanel);
    // Another meeting is placed again.
    const AgendaEvent other = startedAgo("Review", 10'000);
    // The window is visible here too, so the differing meeting ID is what asks for a new place.
    const AlertPresentation next = presentAlert(shown, meeting.id(), true, choice(other, MeetingAlert::starting()));
    EXPECT_TRUE(next.placesPanel);
    EXPECT_EQ(next.placedFor, other.id());
}

TEST(PresentAlert, StartingKeepsTheLastLateMinutes) {
    const AgendaEvent meeting = startedAgo("Standup", 10'000);
    MeetingAlertState state;
    // The value is left over from an earlier late pill. A starting pill has no minutes of its own
    // and does not reset the field, so readers must go by the pill ID to know whether the number
    // counts.
    state.lateMinutes = 7;
    EXPECT_EQ(presentAlert(state, std::nullopt, false, choice(meeting, MeetingAlert::starting())).state.lateMinutes, 7);
}

// Hiding means clearing the pill ID and nothing else. The event, minutes and anchor stay, so the
// state still describes the pill that was last shown.
TEST(PresentAlert, NoAlertOrAnApproachingOneHidesAndKeepsTheRest) {
    const AgendaEvent meeting = startedAgo("Standup", 200'000);
    MeetingAlertState shown;
    shown.pillID = MeetingPillID{meeting.id(), true};
    shown.event = meeting;
    shown.lateMinutes = 3;
    shown.anchor = Qt::AlignTop | Qt::AlignLeft;

    const AgendaEvent soon = startedAgo("Soon", -60'000);
    for (const auto& alert : {std::optional<MeetingAlertChoice>(), choice(soon, MeetingAlert::approaching())}) {
        const AlertPresentation step = presentAlert(shown, meeting.id(), true, alert);
        // The expected state is derived from the shown one, so a change to any other compared
        // field makes the test fail.
        MeetingAlertState hidden = shown;
        hidden.pillID.reset();
        EXPECT_EQ(step.state, hidden);
        EXPECT_EQ(step.placedFor, meeting.id());
        EXPECT_FALSE(step.needsPanel);
        EXPECT_FALSE(step.placesPanel);
        EXPECT_FALSE(step.ordersFront);
    }
}

// ---- texts ----

TEST(MeetingPillTexts, AreTheAlertsOwnWords) {
    EXPECT_EQ(meetingStartingText(QStringLiteral("Standup")), QStringLiteral("Standup is starting"));
    EXPECT_EQ(meetingLateText(3), QStringLiteral("You’re 3 min late"));
    // The number is a part of its own between the fixed words. Joined in order, the three parts
    // read like meetingLateText(9).
    EXPECT_EQ(meetingLateTextParts(9), (QStringList{QStringLiteral("You’re "), QStringLiteral("9"), QStringLiteral(" min late")}));
    EXPECT_EQ(meetingJoinText(), QStringLiteral("Join"));
    EXPECT_EQ(meetingDismissText(), QStringLiteral("Dismiss"));
}

TEST(MeetingPillTexts, TitlesStayAsTheyAreOnOneLine) {
    // Placeholders and markup in a title are text like any other.
    EXPECT_EQ(meetingStartingText(QStringLiteral("%1 <b>&amp;</b> %2")), QStringLiteral("%1 <b>&amp;</b> %2 is starting"));
    EXPECT_EQ(meetingStartingText(QStringLiteral("Plan\nning\r\u2028")), QStringLiteral("Plan ning   is starting"));
}

TEST(MeetingPillTexts, TheLateSubtitleNamesTheServiceWhenThereIsALink) {
    AgendaEvent event = startedAgo("Standup", 0);
    // Replaces the link the fixture gave the event, which the content test below shows to be a
    // Zoom one.
    event.mutableDetails().meetingLink =
        MeetingLink{MeetingLink::Service::meet, QUrl(QStringLiteral("https://meet.google.com/abc"))};
    EXPECT_EQ(meetingLateSubtitle(event), QStringLiteral("Standup · Google Meet"));
    event.mutableDetails().meetingLink.reset();
    EXPECT_EQ(meetingLateSubtitle(event), QStringLiteral("Standup"));
}

TEST(MeetingPillContent, KeepsItsMeeting) {
    AgendaEvent event = startedAgo("Standup", 0);
    event.mutableDetails().color = QColor(QStringLiteral("#34c759"));
    const MeetingPillContent content(event);
    EXPECT_FALSE(content.isEmpty());
    EXPECT_EQ(content.event(), event);
    EXPECT_EQ(content.eventID(), event.id());
    EXPECT_EQ(content.startingText(), QStringLiteral("Standup is starting"));
    EXPECT_EQ(content.lateSubtitle(), QStringLiteral("Standup · Zoom"));
    EXPECT_EQ(content.color(), QColor(QStringLiteral("#34c759")));
    EXPECT_TRUE(content.canJoin());
    EXPECT_EQ(content.accessibleLabel(false, 0), QStringLiteral("Standup is starting"));
    // The late label joins the late text and the subtitle with a comma, so the service is named
    // when there is a link. The starting label ignores the minutes passed in.
    EXPECT_EQ(content.accessibleLabel(true, 4), QStringLiteral("You’re 4 min late, Standup · Zoom"));
    event.mutableDetails().meetingLink.reset();
    EXPECT_FALSE(MeetingPillContent(event).canJoin());
    EXPECT_EQ(MeetingPillContent(event).accessibleLabel(true, 1), QStringLiteral("You’re 1 min late, Standup"));

    // Content without a meeting answers with empty texts, even when asked for a late label with
    // minutes, so it can be read without checking isEmpty() first.
    const MeetingPillContent empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.canJoin());
    EXPECT_EQ(empty.startingText(), QString());
    EXPECT_EQ(empty.accessibleLabel(true, 2), QString());
}

// ---- placement ----

struct PlacementCase {
    // Shown when a row fails, since the rows share the same two checks.
    const char* name;
    PanelAnchor anchor;
    QPointF topLeft;
    // Where the pill sits inside its window, which is larger than the pill. It names the side the
    // window was pushed against, or the centre.
    Qt::Alignment alignment;
};

TEST(PlaceMeetingPill, HangsUnderTheItemAndMovesInOnlyAtTheSideItWouldLeave) {
    // A 1920 × 1080 screen with a 28 high top panel.
    const ScreenArea screen{QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1052)};
    // The window is 480 wide and starts 6 below the item or the free area's top, whichever is
    // lower, and at least 8 from the screen's sides. Centred: 920 - 240 = 680. An item centred at
    // 1900 would give 1660, past the limit of 1920 - 8 - 480 = 1432, so it is moved in and aligned
    // right. At 1672 the left edge is exactly 1432, which still counts as centred.
    const PlacementCase cases[] = {
        {"centred", PanelAnchor::around(QRectF(900, 0, 40, 28)), QPointF(680, 34), Qt::AlignTop | Qt::AlignHCenter},
        {"at the right edge", PanelAnchor::around(QRectF(1880, 0, 40, 28)), QPointF(1920 - 8 - 480, 34),
         Qt::AlignTop | Qt::AlignRight},
        {"exactly fits on the right", PanelAnchor::at(QPointF(1912 - 240, 10)), QPointF(1912 - 480, 34),
         Qt::AlignTop | Qt::AlignHCenter},
        {"at the left edge", PanelAnchor::around(QRectF(4, 0, 30, 28)), QPointF(8, 34), Qt::AlignTop | Qt::AlignLeft},
        // A click point above the free area: below the area's top instead.
        {"click point in the panel", PanelAnchor::at(QPointF(1000, 12)), QPointF(760, 34),
         Qt::AlignTop | Qt::AlignHCenter},
        // An item lower than the free area's top: below the item.
        {"item below the top", PanelAnchor::around(QRectF(1000, 40, 20, 20)), QPointF(770, 66),
         Qt::AlignTop | Qt::AlignHCenter},
    };
    for (const PlacementCase& c : cases) {
        const MeetingPillPlacement placement = placeMeetingPill(c.anchor, screen);
        EXPECT_EQ(placement.topLeft, c.topLeft) << c.name;
        EXPECT_EQ(placement.pillAlignment, c.alignment) << c.name;
    }
}

TEST(PlaceMeetingPill, HangsAboveABottomPanel) {
    // The free area is 1044 high, so the panel takes the bottom 36 pixels. QRect::bottom() would
    // give 1043 here, while the expected position counts from 1044, that is top plus height.
    const ScreenArea screen{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1044)};
    const MeetingPillPlacement placement = placeMeetingPill(PanelAnchor::around(QRectF(1880, 1048, 32, 32)), screen);
    EXPECT_EQ(placement.topLeft, QPointF(1920 - 8 - 480, 1044 - 6 - 90));
    // The pill is aligned to the window's bottom, the side facing the panel. The window ends 6
    // above the free area and is 90 high, so its top is at 948.
    EXPECT_EQ(placement.pillAlignment, Qt::AlignBottom | Qt::AlignRight);
}

TEST(PlaceMeetingPill, FollowsTheScreenItIsOn) {
    // A second screen to the right of the first.
    const ScreenArea screen{QRect(1920, 0, 1280, 1024), QRect(1920, 24, 1280, 1000)};
    // Centring on 1930 would give 1690, which lies on the first screen. The limit is this screen's
    // own left edge plus 8, so 1928. The point at y 5 is above the free area, so the top is 24 + 6
    // = 30.
    const MeetingPillPlacement placement = placeMeetingPill(PanelAnchor::at(QPointF(1930, 5)), screen);
    EXPECT_EQ(placement.topLeft, QPointF(1928, 30));
    EXPECT_EQ(placement.pillAlignment, Qt::AlignTop | Qt::AlignLeft);
}

}  // namespace
