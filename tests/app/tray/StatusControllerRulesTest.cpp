/*
 * Checks the rules behind the tray icon without a tray, a screen or a real clock: what a click
 * does, when the panel may show again, where it goes and what the menu lists. The rules are called
 * directly with plain values, and the expected results can be worked out by hand from them. Clicks
 * and placements run as tables, one test per row; the guard and the menu have separate tests for
 * their rules. Instants come from referenceNow() or a FakeTime started there, so no test depends
 * on another.
 */
#include <gtest/gtest.h>

#include "app/model/AgendaEventFixture.h"
#include "app/panel/PanelPlacement.h"
#include "app/tray/ReopenGuard.h"
#include "app/tray/StatusClick.h"
#include "app/tray/StatusMenu.h"
#include "platform/app/FakeTime.h"

namespace {

using namespace quillet;
using namespace std::chrono_literals;
using test::eventAt;
using test::referenceNow;
using Kind = StatusClick::Kind;

// ---- click dispatch ----

struct ClickCase {
    Kind kind;
    Qt::KeyboardModifiers modifiers;
    StatusClickAction action;
};

class StatusClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(StatusClickTest, Dispatches) {
    EXPECT_EQ(dispatchStatusClick(StatusClick{GetParam().kind, GetParam().modifiers}), GetParam().action);
}

// Control outranks Alt and the button: primary with Ctrl+Alt opens the menu, not the meeting, and
// so does middle with Ctrl. Alt turns a primary click into joining but leaves a context click
// alone. Kind::none has to be decided before the modifiers are looked at, or a hot key with
// Ctrl+Alt in it would open the menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusClickTest,
    testing::Values(ClickCase{Kind::none, {}, StatusClickAction::toggle},
                    // The hot key toggles whatever is held.
                    ClickCase{Kind::none, Qt::ControlModifier | Qt::AltModifier, StatusClickAction::toggle},
                    ClickCase{Kind::primary, {}, StatusClickAction::toggle},
                    ClickCase{Kind::primary, Qt::ShiftModifier, StatusClickAction::toggle},
                    ClickCase{Kind::primary, Qt::MetaModifier, StatusClickAction::toggle},
                    ClickCase{Kind::primary, Qt::ControlModifier, StatusClickAction::showMenu},
                    ClickCase{Kind::primary, Qt::AltModifier, StatusClickAction::joinMeeting},
                    ClickCase{Kind::primary, Qt::ControlModifier | Qt::AltModifier, StatusClickAction::showMenu},
                    ClickCase{Kind::context, {}, StatusClickAction::showMenu},
                    ClickCase{Kind::context, Qt::AltModifier, StatusClickAction::showMenu},
                    ClickCase{Kind::middle, {}, StatusClickAction::joinMeeting},
                    ClickCase{Kind::middle, Qt::ControlModifier, StatusClickAction::showMenu}));

// ---- the re-open guard ----

TEST(ReopenGuard, BlocksAShowForAQuarterSecondAfterAFocusLoss) {
    FakeTime time(referenceNow());
    ReopenGuard guard;
    EXPECT_TRUE(guard.allowsShow(time.monotonicNow()));  // never dismissed

    guard.noteFocusLossDismissal(time.monotonicNow());
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));
    time.advance(249ms);
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));
    time.advance(1ms);
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));  // exactly 0.25 s: still too soon
    // 249 + 1 + 1 = 251 ms, the first whole millisecond past the limit, since a gap equal to it
    // still blocks.
    time.advance(1ms);
    EXPECT_TRUE(guard.allowsShow(time.monotonicNow()));
}

TEST(ReopenGuard, IgnoresWallClockChanges) {
    FakeTime time(referenceNow());
    ReopenGuard guard;
    guard.noteFocusLossDismissal(time.monotonicNow());
    // The wall clock goes an hour back, then to an hour ahead, while monotonicNow() stands still.
    // A guard on wall time would let the panel through at the second step, where an hour seems to
    // have passed.
    time.setNow(referenceNow().addSecs(-3600));
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));
    time.setNow(referenceNow().addSecs(3600));
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));
    time.advance(300ms);
    EXPECT_TRUE(guard.allowsShow(time.monotonicNow()));
}

TEST(ReopenGuard, CountsFromTheLastDismissal) {
    FakeTime time(referenceNow());
    ReopenGuard guard;
    guard.noteFocusLossDismissal(time.monotonicNow());
    time.advance(200ms);
    guard.noteFocusLossDismissal(time.monotonicNow());
    time.advance(200ms);
    // 400 ms after the first dismissal, but 200 after the second, which restarted the wait. The 51
    // more make 251.
    EXPECT_FALSE(guard.allowsShow(time.monotonicNow()));
    time.advance(51ms);
    EXPECT_TRUE(guard.allowsShow(time.monotonicNow()));
}

// ---- placement ----

// A 1920 × 1080 screen with a 28-high panel along its top.
const ScreenArea kTopPanelScreen{QRect(0, 0, 1920, 1080), QRect(0, 28, 1920, 1052)};
// The same screen with the panel along its bottom.
const ScreenArea kBottomPanelScreen{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1052)};
// A short screen: 1366 × 500 with a top panel.
const ScreenArea kShortScreen{QRect(0, 0, 1366, 500), QRect(0, 24, 1366, 476)};
// A second screen to the right of the first.
const ScreenArea kRightScreen{QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)};

struct PlacementCase {
    const char* name;
    PanelAnchor anchor;
    ScreenArea screen;
    QSizeF size;
    PanelPlacement expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase. Without it a failing case is shown as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PanelPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PanelPlacementTest, Places) {
    const PlacementCase& c = GetParam();
    // Upwards, the panel's bottom lies 6 above the higher of the anchor's top and the available
    // bottom: an icon at 1040 gives 1034, one at 1054 gives 1052 - 6 = 1046. The room then runs
    // from 8 below the screen's top down to that line.
    const PanelPlacement placement = placePanel(c.anchor, c.screen, c.size);
    EXPECT_EQ(placement.opensUpwards, c.expected.opensUpwards);
    EXPECT_EQ(placement.frame, c.expected.frame) << "got " << placement.frame.x() << "," << placement.frame.y() << " "
                                                 << placement.frame.width() << "x" << placement.frame.height();
}

// Sideways the panel is centred on the anchor, then kept 8 from the screen's edges, the right one
// winning: 1900 - 180 = 1720 becomes 1920 - 360 - 8 = 1552, and 30 - 200 = -170 becomes 8.
// Downwards it starts 6 below the lower of the anchor's bottom and the available top, so an icon
// ending at 26 still gives 34. The height is cut to the room but not below 520: the short screen
// has 500 - 8 - 30 = 462 and gets 520.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPlacementTest,
    testing::Values(
        // A click inside the top panel: 6 below the available area's top,
        // centred on the click.
        PlacementCase{"ClickInTopPanel", PanelAnchor::at(QPointF(1500, 12)), kTopPanelScreen, QSizeF(360, 640),
                      {QRectF(1320, 34, 360, 640), false}},
        // A click point below the available top counts from the point.
        PlacementCase{"ClickBelowAvailableTop", PanelAnchor::at(QPointF(1500, 40)), kTopPanelScreen, QSizeF(360, 640),
                      {QRectF(1320, 46, 360, 640), false}},
        // An XEmbed icon's rectangle: 6 below its bottom edge.
        PlacementCase{"IconRectangle", PanelAnchor::around(QRectF(1490, 2, 24, 24)), kTopPanelScreen,
                      QSizeF(360, 640), {QRectF(1322, 34, 360, 640), false}},
        PlacementCase{"NearTheRightEdge", PanelAnchor::at(QPointF(1900, 12)), kTopPanelScreen, QSizeF(360, 640),
                      {QRectF(1552, 34, 360, 640), false}},
        PlacementCase{"NearTheLeftEdge", PanelAnchor::at(QPointF(30, 12)), kTopPanelScreen, QSizeF(400, 640),
                      {QRectF(8, 34, 400, 640), false}},
        // Taller than the room: cut to 8 above the bottom.
        PlacementCase{"TallerThanTheRoom", PanelAnchor::at(QPointF(960, 12)), kTopPanelScreen, QSizeF(360, 1200),
                      {QRectF(780, 34, 360, 1080 - 34 - 8), false}},
        // A short screen keeps 520 even past the bottom margin.
        PlacementCase{"ShortScreenKeeps520", PanelAnchor::at(QPointF(683, 10)), kShortScreen, QSizeF(360, 640),
                      {QRectF(503, 30, 360, 520), false}},
        // A screen narrower than the panel and both margins: the right margin wins.
        PlacementCase{"NarrowScreen", PanelAnchor::at(QPointF(150, 10)),
                      ScreenArea{QRect(0, 0, 300, 800), QRect(0, 20, 300, 780)}, QSizeF(360, 640),
                      {QRectF(300 - 360 - 8, 26, 360, 640), false}},
        // A bottom panel: upwards, the bottom 6 above the available area's bottom.
        PlacementCase{"ClickInBottomPanel", PanelAnchor::at(QPointF(1500, 1066)), kBottomPanelScreen, QSizeF(360, 640),
                      {QRectF(1320, 1046 - 640, 360, 640), true}},
        // The icon reaches above the panel's edge: 6 above the icon.
        PlacementCase{"IconRectangleInBottomPanel", PanelAnchor::around(QRectF(1490, 1040, 24, 24)),
                      kBottomPanelScreen, QSizeF(360, 640), {QRectF(1322, 1034 - 640, 360, 640), true}},
        PlacementCase{"IconRectangleBelowTheAvailableArea", PanelAnchor::around(QRectF(1490, 1054, 24, 24)),
                      kBottomPanelScreen, QSizeF(360, 640), {QRectF(1322, 1046 - 640, 360, 640), true}},
        PlacementCase{"BottomPanelTallerThanTheRoom", PanelAnchor::at(QPointF(960, 1066)), kBottomPanelScreen,
                      QSizeF(360, 1200), {QRectF(780, 8, 360, 1046 - 8), true}},
        PlacementCase{"SecondScreen", PanelAnchor::at(QPointF(3000, 15)), kRightScreen, QSizeF(360, 640),
                      {QRectF(2820, 36, 360, 640), false}},
        PlacementCase{"SecondScreenRightEdge", PanelAnchor::at(QPointF(3190, 15)), kRightScreen, QSizeF(360, 640),
                      {QRectF(3200 - 360 - 8, 36, 360, 640), false}},
        // No screen at all: a zero area at the origin, and the formulas run.
        PlacementCase{"NoScreen", PanelAnchor::at(QPointF(100, 10)), ScreenArea{}, QSizeF(360, 640),
                      {QRectF(-368, 16, 360, 520), false}}));

TEST(PanelPlacement, FallsBackToTheTopRightCorner) {
    const PanelAnchor anchor = fallbackPanelAnchor(kTopPanelScreen);
    // The corner is that of the available area, hence 28 and not 0. Centred on it the panel would
    // start at 1740 and run off the screen, so the right margin pulls it back to 1552.
    EXPECT_EQ(anchor.item.center(), QPointF(1920, 28));
    EXPECT_EQ(placePanel(anchor, kTopPanelScreen, QSizeF(360, 640)).frame, QRectF(1552, 34, 360, 640));
    // On a bottom panel's screen the corner is still the top one.
    EXPECT_FALSE(placePanel(fallbackPanelAnchor(kBottomPanelScreen), kBottomPanelScreen, QSizeF(360, 640)).opensUpwards);
}

TEST(PanelPlacement, FindsTheAnchorsScreen) {
    const QList<ScreenArea> screens{kTopPanelScreen, kRightScreen};
    EXPECT_EQ(screenForAnchor(PanelAnchor::at(QPointF(2500, 10)), screens), kRightScreen);
    EXPECT_EQ(screenForAnchor(PanelAnchor::at(QPointF(500, 10)), screens), kTopPanelScreen);
    // Off every screen: the primary one (listed first).
    EXPECT_EQ(screenForAnchor(PanelAnchor::at(QPointF(-50, -50)), screens), kTopPanelScreen);
    // With no screens the result is a default ScreenArea, the same one the NoScreen row places on.
    EXPECT_EQ(screenForAnchor(PanelAnchor::at(QPointF(5, 5)), {}), ScreenArea{});
}

TEST(PanelPlacement, OpensUpwardsInTheLowerHalf) {
    // The middle of the whole screen decides, 1080 / 2 = 540, and a point exactly on it still
    // opens downwards. Measured by the available area, whose middle is 28 + 526 = 554, the next
    // line would fail at 541.
    EXPECT_FALSE(opensUpwards(PanelAnchor::at(QPointF(10, 540)), kTopPanelScreen));
    EXPECT_TRUE(opensUpwards(PanelAnchor::at(QPointF(10, 541)), kTopPanelScreen));
    // Taken by its top edge, 530, the icon would open downwards; its centre lies at 542.
    EXPECT_TRUE(opensUpwards(PanelAnchor::around(QRectF(10, 530, 24, 24)), kTopPanelScreen));
    // An empty area has its middle at 0, so 541 would count as the lower half. A missing screen is
    // therefore a case of its own and opens downwards.
    EXPECT_FALSE(opensUpwards(PanelAnchor::at(QPointF(10, 541)), ScreenArea{}));
}

// ---- the status menu ----

using Entry = StatusMenuEntry;
using EntryKind = StatusMenuEntry::Kind;

// Reduces a menu to the order of its kinds, so one comparison catches a missing, extra or
// misplaced entry.
std::vector<EntryKind> kinds(const QList<Entry>& entries) {
    std::vector<EntryKind> out;
    for (const Entry& e : entries) out.push_back(e.kind);
    return out;
}

QStringList labels(const QList<Entry>& entries) {
    QStringList out;
    for (const Entry& e : entries) out.append(e.label);
    return out;
}

TEST(StatusMenu, HoldsTheFixedItemsWithoutMeetings) {
    // The inputs are the time, the meetings, the one the shortcut joins, that shortcut and the
    // updater's state, left at its default here.
    const QList<Entry> entries = statusMenuEntries(StatusMenuInputs{referenceNow(), {}, std::nullopt, {}, {}});
    EXPECT_EQ(kinds(entries), (std::vector<EntryKind>{EntryKind::settings, EntryKind::openCalendar,
                                                      EntryKind::checkForUpdates, EntryKind::separator,
                                                      EntryKind::quit}));
    EXPECT_EQ(labels(entries), (QStringList{QStringLiteral("Settings…"), QStringLiteral("Open Calendar"),
                                            QStringLiteral("Check for Updates…"), QString(),
                                            QStringLiteral("Quit Quillet")}));
    EXPECT_EQ(entries[0].shortcut, QKeySequence(QStringLiteral("Ctrl+,")));
    EXPECT_TRUE(entries[1].shortcut.isEmpty());
    EXPECT_EQ(entries[4].shortcut, QKeySequence(QStringLiteral("Ctrl+Q")));
    // Without an update service the check cannot start.
    EXPECT_FALSE(entries[2].enabled);
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_TRUE(entries[4].enabled);
}

TEST(StatusMenu, ListsTheMeetingsToJoinFirst) {
    const QDateTime now = referenceNow();
    // The number after the title is the start in seconds from now; the last flag says whether
    // there is a link to join.
    const AgendaEvent started = eventAt(QStringLiteral("Standup"), -120, 15, true);
    const AgendaEvent soon = eventAt(QStringLiteral("Design review"), 90, 30, true);
    const AgendaEvent later = eventAt(QStringLiteral("One on one"), 540, 30, true);
    const QList<Entry> entries = statusMenuEntries(StatusMenuInputs{
        now, {started, soon, later}, soon, QKeySequence(QStringLiteral("Ctrl+Alt+J")), {}});

    // Three meetings, a separator and the five fixed entries. It is an ASSERT since the lines
    // below index into the list and would run past the end of a shorter one.
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(kinds(entries).at(3), EntryKind::separator);
    EXPECT_EQ(entries[0].label, QStringLiteral("Join Standup"));
    EXPECT_EQ(entries[0].subtitle, QStringLiteral("Zoom · now"));
    EXPECT_EQ(entries[1].label, QStringLiteral("Join Design review"));
    // Part minutes round up: 90 s is 1.5 minutes and reads 2, while 540 s is 9 exactly. A meeting
    // begun 120 s ago reads "now".
    EXPECT_EQ(entries[1].subtitle, QStringLiteral("Zoom · in 2 min"));
    EXPECT_EQ(entries[2].subtitle, QStringLiteral("Zoom · in 9 min"));
    EXPECT_EQ(entries[1].event, soon);
    // Only the meeting that the shortcut joins shows it.
    EXPECT_TRUE(entries[0].shortcut.isEmpty());
    EXPECT_EQ(entries[1].shortcut, QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    EXPECT_TRUE(entries[2].shortcut.isEmpty());
    EXPECT_EQ(kinds(entries.mid(4)), (std::vector<EntryKind>{EntryKind::settings, EntryKind::openCalendar,
                                                             EntryKind::checkForUpdates, EntryKind::separator,
                                                             EntryKind::quit}));
}

TEST(StatusMenu, ShortensLongMeetingTitles) {
    const QString forty = QStringLiteral("Quarterly planning with the design team!");
    // Pins the sample to the longest title that is kept whole, so one more character is what tips
    // the second event over.
    ASSERT_EQ(forty.size(), 40);
    const AgendaEvent whole = eventAt(forty, 60, 30, true);
    const AgendaEvent cut = eventAt(forty + QStringLiteral("?"), 60, 30, true);
    EXPECT_EQ(joinItemLabel(whole), QStringLiteral("Join ") + forty);
    // 41 characters become 39 and an ellipsis, 40 in all: the mark counts against the limit, "Join
    // " does not.
    EXPECT_EQ(joinItemLabel(cut), QStringLiteral("Join ") + forty.left(39) + QChar(0x2026));
}

TEST(StatusMenu, NamesTheServiceAndWhen) {
    const QDateTime now = referenceNow();
    AgendaEvent meet = eventAt(QStringLiteral("Sync"), 0, 30, true);
    meet.mutableDetails().meetingLink->service = MeetingLink::Service::meet;
    EXPECT_EQ(joinItemSubtitle(meet, now), QStringLiteral("Google Meet · now"));
    // 3601 s round up to 61 minutes, which are then split into hours and minutes; rounding down
    // would lose the last one.
    AgendaEvent other = eventAt(QStringLiteral("Sync"), 3600 + 1, 30, true);
    other.mutableDetails().meetingLink->service = MeetingLink::Service::other;
    EXPECT_EQ(joinItemSubtitle(other, now), QStringLiteral("Video Call · in 1 hr 1 min"));
    EXPECT_EQ(joinItemSubtitle(eventAt(QStringLiteral("Sync"), 1, 30, true), now), QStringLiteral("Zoom · in 1 min"));
    EXPECT_EQ(joinItemSubtitle(eventAt(QStringLiteral("Lunch"), 60, 30, false), now), QString());
}

TEST(StatusMenu, SkipsEventsWithoutALink) {
    const AgendaEvent noLink = eventAt(QStringLiteral("Lunch"), 60, 30, false);
    const QList<Entry> entries = statusMenuEntries(StatusMenuInputs{referenceNow(), {noLink}, std::nullopt, {}, {}});
    EXPECT_EQ(kinds(entries).front(), EntryKind::separator);
    EXPECT_EQ(entries.size(), 6);
}

TEST(StatusMenu, OffersAWaitingUpdate) {
    // The flags say whether there is an update service and whether a check can start now; the text
    // is the waiting version.
    const UpdaterMenuState waiting{true, true, QStringLiteral("1.4")};
    const QList<Entry> entries = statusMenuEntries(StatusMenuInputs{referenceNow(), {}, std::nullopt, {}, waiting});
    // The update comes first with a separator of its own, which moves the check from index 2 to 4.
    EXPECT_EQ(kinds(entries), (std::vector<EntryKind>{EntryKind::installUpdate, EntryKind::separator,
                                                      EntryKind::settings, EntryKind::openCalendar,
                                                      EntryKind::checkForUpdates, EntryKind::separator,
                                                      EntryKind::quit}));
    EXPECT_EQ(entries[0].label, QStringLiteral("Update to Quillet 1.4…"));
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_TRUE(entries[4].enabled);

    // While a check runs both update items are disabled.
    const UpdaterMenuState busy{true, false, QStringLiteral("1.4")};
    const QList<Entry> busyEntries = statusMenuEntries(StatusMenuInputs{referenceNow(), {}, std::nullopt, {}, busy});
    EXPECT_FALSE(busyEntries[0].enabled);
    EXPECT_FALSE(busyEntries[4].enabled);

    // Without an update service nothing is offered, whatever it would say.
    const UpdaterMenuState absent{false, true, QStringLiteral("1.4")};
    const QList<Entry> plain = statusMenuEntries(StatusMenuInputs{referenceNow(), {}, std::nullopt, {}, absent});
    // Five entries are the plain menu: with the first flag false, neither the version nor the
    // second flag brings the update item in, and the check stays disabled.
    EXPECT_EQ(plain.size(), 5);
    EXPECT_FALSE(plain[2].enabled);
}

}  // namespace
