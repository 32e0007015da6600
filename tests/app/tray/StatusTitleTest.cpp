/*
 * Pins down the words and the glyph shown for the tray item, from the smallest piece upwards:
 * cutting names by grapheme, wording durations, reading the stored style, building the countdown
 * sentence, and lastly choosing the event and the video glyph. Several suites are tables, where
 * one parameterized body runs once per row. Event times are offsets in seconds from
 * referenceNow(), and that same instant is passed on as the current time, so the results don't
 * depend on the real clock.
 */
#include <gtest/gtest.h>

#include "app/model/AgendaEventFixture.h"
#include "app/tray/MenuBarStyle.h"
#include "app/tray/StatusTitle.h"
#include "app/tray/TitleElision.h"

namespace {

using namespace quillet;
using test::eventAt;
using test::referenceNow;

// The limit counts graphemes, not UTF-16 units, and the ellipsis uses up one of them. Text of
// exactly the limit is returned unchanged, while 23 letters at a limit of 22 become 21 letters
// plus the ellipsis.
struct ElisionCase {
    QString text;
    qsizetype limit;
    QString expected;
};

class TitleElisionTest : public testing::TestWithParam<ElisionCase> {};

TEST_P(TitleElisionTest, CutsWholeCharacters) {
    const ElisionCase& c = GetParam();
    EXPECT_EQ(elidedTitle(c.text, c.limit), c.expected);
}

// Three emoji and two joiners make 8 UTF-16 units, so a cut based on QString::size() would fall
// inside the character.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one character
// Two regional indicators of two UTF-16 units each. Indicators pair up from the start of their
// run, so a count that starts at the wrong place would split every flag after it.
const QString kFlag = QStringLiteral("\U0001F1E9\U0001F1EA");                          // one character
const QString kAccent = QStringLiteral("e\u0301");                                     // é as two code points

// Once the text is too long, limit - 1 graphemes stay. A family and three flags make 4 graphemes,
// so at limit 3 the family and one flag remain before the ellipsis. At limit 1 nothing of "abc" is
// left but the ellipsis itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleElisionTest,
    testing::Values(ElisionCase{QString(), 22, QString()},
                    ElisionCase{QString(22, QLatin1Char('a')), 22, QString(22, QLatin1Char('a'))},
                    ElisionCase{QString(23, QLatin1Char('a')), 22, QString(21, QLatin1Char('a')) + QChar(0x2026)},
                    ElisionCase{QString(40, QLatin1Char('b')), 40, QString(40, QLatin1Char('b'))},
                    ElisionCase{QString(41, QLatin1Char('b')), 40, QString(39, QLatin1Char('b')) + QChar(0x2026)},
                    // Clusters of several code points count once and are never split.
                    ElisionCase{kFamily.repeated(3), 3, kFamily.repeated(3)},
                    ElisionCase{kFamily.repeated(4), 3, kFamily.repeated(2) + QChar(0x2026)},
                    ElisionCase{QStringLiteral("ab") + kFlag + kFlag, 3, QStringLiteral("ab") + QChar(0x2026)},
                    ElisionCase{QStringLiteral("a") + kFlag + QStringLiteral("cd"), 3,
                                QStringLiteral("a") + kFlag + QChar(0x2026)},
                    // A flag after an emoji stays whole too.
                    ElisionCase{kFamily + kFlag + kFlag + QStringLiteral("x"), 3, kFamily + kFlag + QChar(0x2026)},
                    ElisionCase{kFamily + kFlag + kFlag, 3, kFamily + kFlag + kFlag},
                    ElisionCase{kFamily + kFlag.repeated(3), 3, kFamily + kFlag + QChar(0x2026)},
                    ElisionCase{kAccent.repeated(5), 5, kAccent.repeated(5)},
                    ElisionCase{kAccent.repeated(6), 5, kAccent.repeated(4) + QChar(0x2026)},
                    ElisionCase{QStringLiteral("abc"), 1, QStringLiteral("\u2026")}));

TEST(TitleElision, CountsGraphemes) {
    EXPECT_EQ(graphemeCount(QString()), 0);
    EXPECT_EQ(graphemeCount(kFamily + kFlag + kAccent + QStringLiteral("x")), 4);
    // The family emoji must not shift the pairing: the six indicators after it still form three
    // flags, which gives 1 + 3.
    EXPECT_EQ(graphemeCount(kFamily + kFlag.repeated(3)), 4);
    EXPECT_EQ(graphemeCount(kFlag.repeated(3)), 3);
    // A lone indicator at the end of a run is a character of its own.
    EXPECT_EQ(graphemeCount(kFamily + kFlag + kFlag.left(2)), 3);
    EXPECT_EQ(leadingGraphemes(kFamily + kFlag + QStringLiteral("x"), 2), kFamily + kFlag);
    // Asking for more graphemes than there are returns the whole text without padding.
    EXPECT_EQ(leadingGraphemes(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    // Qt treats a null and an empty QString as equal, so this accepts either one.
    EXPECT_EQ(leadingGraphemes(QStringLiteral("ab"), 0), QString());
}

// Reading a style has a strict and a lenient form. The strict one is case-sensitive and gives
// nullopt for "NextEvent"; the lenient one turns an absent or unknown text into the date style.
// The raw texts are the stored form, so changing one would make values already saved fall back to
// date.
TEST(MenuBarStyle, ReadsStoredTexts) {
    EXPECT_EQ(rawValue(MenuBarStyle::date), QStringLiteral("date"));
    EXPECT_EQ(rawValue(MenuBarStyle::nextEvent), QStringLiteral("nextEvent"));
    EXPECT_EQ(menuBarStyleFromRawValue(QStringLiteral("nextEvent")), MenuBarStyle::nextEvent);
    EXPECT_EQ(menuBarStyleFromRawValue(QStringLiteral("NextEvent")), std::nullopt);
    EXPECT_EQ(menuBarStyleOrDefault(std::nullopt), MenuBarStyle::date);
    EXPECT_EQ(menuBarStyleOrDefault(QStringLiteral("icon")), MenuBarStyle::date);
    EXPECT_EQ(menuBarStyleOrDefault(QStringLiteral("nextEvent")), MenuBarStyle::nextEvent);
    // The order of the list is part of what is checked, not only its members.
    EXPECT_EQ(allMenuBarStyles[0], MenuBarStyle::date);
    EXPECT_EQ(allMenuBarStyles[1], MenuBarStyle::nextEvent);
}

struct DurationCase {
    qint64 minutes;
    const char* text;
};

class DurationTextTest : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, UsesFixedPieces) {
    EXPECT_EQ(durationText(GetParam().minutes), QString::fromUtf8(GetParam().text));
}

// Anything below one minute, negative values included, reads "1 min". A piece that is zero is
// dropped, so 120 gives "2 hr" without minutes. Hours are the largest unit: 1500 minutes is 25 *
// 60 and stays "25 hr" instead of becoming a day.
INSTANTIATE_TEST_SUITE_P(Cases, DurationTextTest,
                         testing::Values(DurationCase{-5, "1 min"}, DurationCase{0, "1 min"}, DurationCase{1, "1 min"},
                                         DurationCase{59, "59 min"}, DurationCase{60, "1 hr"},
                                         DurationCase{61, "1 hr 1 min"}, DurationCase{90, "1 hr 30 min"},
                                         DurationCase{120, "2 hr"}, DurationCase{1439, "23 hr 59 min"},
                                         DurationCase{1500, "25 hr"}));

// A negative startSeconds puts the start in the past, so the event is running as long as its
// minutes are not used up.
struct TitleCase {
    const char* name;
    qint64 startSeconds;  // after now
    qint64 minutes;       // length
    const char* title;    // nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TitleCase. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleTextTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTextTest, CountsDownAndUp) {
    const TitleCase& c = GetParam();
    const std::optional<QString> title = titleText(eventAt(QStringLiteral("Standup"), c.startSeconds, c.minutes), referenceNow());
    // No title and an empty title are different results. Passing nullptr through fromUtf8 would
    // give a null QString, which is not nullopt, so the absent case needs its own comparison.
    if (c.title == nullptr) {
        EXPECT_EQ(title, std::nullopt);
    } else {
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

// Time before the start rounds up and time left rounds down: 61 seconds ahead reads "2 min", while
// 90 seconds into 30 minutes leaves 28.5 and reads "28 min left". With 30 seconds left the count
// truncates to 0, which durationText words as "1 min". The two-hour limit includes 7200 seconds
// but not 7201, and it applies only before the start, since a running event may show "2 hr 50 min
// left".
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTextTest,
    testing::Values(TitleCase{"TenSecondsAhead", 10, 30, "Standup in 1 min"},
                    TitleCase{"SixtyOneSecondsAhead", 61, 30, "Standup in 2 min"},
                    TitleCase{"NinetySecondsAhead", 90, 30, "Standup in 2 min"},
                    TitleCase{"AtItsStartItRuns", 0, 30, "Standup · 30 min left"},
                    TitleCase{"ThirtySecondsLeft", -29 * 60 - 30, 30, "Standup · 1 min left"},
                    TitleCase{"LeftIsTruncated", -90, 30, "Standup · 28 min left"},
                    TitleCase{"LongRunning", -600, 180, "Standup · 2 hr 50 min left"},
                    TitleCase{"TwoHoursAhead", 120 * 60, 30, "Standup in 2 hr"},
                    TitleCase{"JustOverTwoHours", 120 * 60 + 1, 30, nullptr},
                    TitleCase{"HundredTwentyOneMinutes", 121 * 60, 30, nullptr}));

// The limit of 22 applies to the name alone; the countdown is added after the cut and is never
// shortened.
TEST(TitleText, ShortensLongNames) {
    const QDateTime now = referenceNow();
    const QString twentyTwo = QStringLiteral("Quarterly review prep!");
    // Guards the test's own literal. With any other length the two checks below would no longer
    // sit on either side of the limit.
    ASSERT_EQ(twentyTwo.size(), 22);
    EXPECT_EQ(titleText(eventAt(twentyTwo, 300), now), twentyTwo + QStringLiteral(" in 5 min"));
    const QString twentyThree = twentyTwo + QStringLiteral("?");
    EXPECT_EQ(titleText(eventAt(twentyThree, 300), now),
              QStringLiteral("Quarterly review prep") + QChar(0x2026) + QStringLiteral(" in 5 min"));
}

// Rounding goes towards the later minute on both sides of zero: one millisecond ahead is already
// 1, but 90 seconds ago is -1.5 and becomes -1. A result of 0 therefore doesn't prove that the
// event starts right now, as 30 seconds ago gives 0 too.
TEST(MinutesUntil, RoundsUp) {
    const QDateTime now = referenceNow();
    EXPECT_EQ(minutesUntilRoundedUp(now, now), 0);
    EXPECT_EQ(minutesUntilRoundedUp(now, now.addMSecs(1)), 1);
    EXPECT_EQ(minutesUntilRoundedUp(now, now.addSecs(60)), 1);
    EXPECT_EQ(minutesUntilRoundedUp(now, now.addSecs(61)), 2);
    EXPECT_EQ(minutesUntilRoundedUp(now, now.addSecs(-30)), 0);
    EXPECT_EQ(minutesUntilRoundedUp(now, now.addSecs(-90)), -1);
}

// The tray item's content, by style and meetings.
struct ContentCase {
    // The approaching and next events are handed in ready-made, so a row may combine them freely,
    // whatever their start times are.
    const char* name;
    MenuBarStyle style;
    std::optional<AgendaEvent> approaching;
    std::optional<AgendaEvent> next;
    QList<AgendaEvent> meetings;
    StatusItemContent expected;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class StatusItemContentTest : public testing::TestWithParam<ContentCase> {};

TEST_P(StatusItemContentTest, NamesTheRightEvent) {
    const ContentCase& c = GetParam();
    const StatusItemInputs inputs{referenceNow(), c.style, c.approaching, c.next, c.meetings};
    const StatusItemContent content = statusItemContent(inputs);
    // Title and glyph are compared separately, so a failure shows which of the two is wrong.
    EXPECT_EQ(content.title, c.expected.title);
    EXPECT_EQ(content.showsVideo, c.expected.showsVideo);
}

const AgendaEvent kMeetingIn3 = eventAt(QStringLiteral("Design sync"), 180, 30, true);
// Started 1800 seconds ago with a length of 60 minutes, which leaves the 30 minutes expected in
// its title.
const AgendaEvent kMeetingStarted30Ago = eventAt(QStringLiteral("Planning"), -1800, 60, true);
const AgendaEvent kLunchIn5 = eventAt(QStringLiteral("Lunch"), 300, 60);
// This event and kTwoHours share a title and lie one minute apart, just beyond and exactly on the
// two-hour limit.
const AgendaEvent kFarAway = eventAt(QStringLiteral("Dentist"), 121 * 60, 60);
const AgendaEvent kTwoHours = eventAt(QStringLiteral("Dentist"), 120 * 60, 60);

// An approaching meeting takes the title in both styles; otherwise only the nextEvent style names
// the next event. With a title, the glyph depends on whether the titled event is among the
// meetings, so "Lunch in 5 min" shows none although Planning is running.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusItemContentTest,
    testing::Values(
        ContentCase{"DateStyleNothingSoon", MenuBarStyle::date, std::nullopt, kLunchIn5, {}, {std::nullopt, false}},
        // The next event is not even asked for in the date style.
        ContentCase{"DateStyleIgnoresNextEvent", MenuBarStyle::date, std::nullopt, kLunchIn5, {}, {std::nullopt, false}},
        ContentCase{"DateStyleApproachingMeetingTakesTheTitle",
                    MenuBarStyle::date,
                    kMeetingIn3,
                    std::nullopt,
                    {kMeetingIn3},
                    {QStringLiteral("Design sync in 3 min"), true}},
        ContentCase{"DateStyleRunningMeetingShowsOnlyTheGlyph",
                    MenuBarStyle::date,
                    std::nullopt,
                    std::nullopt,
                    {kMeetingStarted30Ago},
                    {std::nullopt, true}},
        ContentCase{"NextEventTitledEventIsNoMeeting",
                    MenuBarStyle::nextEvent,
                    std::nullopt,
                    kLunchIn5,
                    {kMeetingStarted30Ago},
                    {QStringLiteral("Lunch in 5 min"), false}},
        ContentCase{"NextEventTitledEventIsTheMeeting",
                    MenuBarStyle::nextEvent,
                    std::nullopt,
                    kMeetingStarted30Ago,
                    {kMeetingStarted30Ago},
                    {QStringLiteral("Planning · 30 min left"), true}},
        ContentCase{"NextEventApproachingMeetingWinsOverNext",
                    MenuBarStyle::nextEvent,
                    kMeetingIn3,
                    kLunchIn5,
                    {kMeetingIn3},
                    {QStringLiteral("Design sync in 3 min"), true}},
        ContentCase{"NextEventTooFarGivesNoTitle", MenuBarStyle::nextEvent, std::nullopt, kFarAway, {}, {std::nullopt, false}},
        // Without a title the glyph follows any joinable meeting.
        ContentCase{"NextEventTooFarButAMeetingRuns",
                    MenuBarStyle::nextEvent,
                    std::nullopt,
                    kFarAway,
                    {kMeetingStarted30Ago},
                    {std::nullopt, true}},
        ContentCase{"NextEventAtTwoHours", MenuBarStyle::nextEvent, std::nullopt, kTwoHours, {},
                    {QStringLiteral("Dentist in 2 hr"), false}},
        ContentCase{"NextEventNone", MenuBarStyle::nextEvent, std::nullopt, std::nullopt, {}, {std::nullopt, false}}));

TEST(ShowsVideoGlyph, ComparesWholeEvents) {
    // The same occurrence with another title (changed in the store since) is
    // another event.
    AgendaEvent renamed = kMeetingIn3;
    // The edit must reach this copy only. If kMeetingIn3 changed along with it, the two would stay
    // equal and the titled check on the renamed event would fail.
    renamed.mutableDetails().title = QStringLiteral("Design sync (moved)");
    // The title counts only by being present; its text need not match the event.
    EXPECT_TRUE(showsVideoGlyph(QStringLiteral("x"), kMeetingIn3, {kMeetingIn3}));
    EXPECT_FALSE(showsVideoGlyph(QStringLiteral("x"), renamed, {kMeetingIn3}));
    // A title without an event gives no glyph, even though a meeting is listed.
    EXPECT_FALSE(showsVideoGlyph(QStringLiteral("x"), std::nullopt, {kMeetingIn3}));
    // Without a title the event is ignored and a non-empty meeting list is enough.
    EXPECT_TRUE(showsVideoGlyph(std::nullopt, renamed, {kMeetingIn3}));
    EXPECT_FALSE(showsVideoGlyph(std::nullopt, std::nullopt, {}));
}

}  // namespace
