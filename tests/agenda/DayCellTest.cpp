// A day's dots, and which look wins when a day is several things at once.

#include "agenda/DayCell.h"

#include "AgendaTestValues.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::event;

// Five different colours, two more than the three dots a day gets at most, so a case can show
// which ones are left out.
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kBlue(0x1e, 0x88, 0xe5);
const QColor kGreen(0x43, 0xa0, 0x47);
const QColor kYellow(0xfd, 0xd8, 0x35);
const QColor kPurple(0x8e, 0x24, 0xaa);

struct DotsCase {
    // Becomes the last part of the generated test name, so it has to be unique in the table and
    // made of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    QList<AgendaEvent> events;
    QList<QColor> dots;
};

class DayDots : public testing::TestWithParam<DotsCase> {};

// Comparing whole lists checks colours, number and order at once, so the right dots in another
// order also fail.
TEST_P(DayDots, DistinctColoursInTheStoresOrder) { EXPECT_EQ(dayDots(GetParam().events), GetParam().dots); }

// The limit of three applies to distinct colours of events that are not cancelled, not to events.
// In RepeatsDoNotTakeASlot the colours run red, red, blue, red, green, yellow: cutting to three
// events first would give red and blue, while dropping repeats first gives red, blue, green and
// leaves yellow out.
INSTANTIATE_TEST_SUITE_P(
    Days, DayDots,
    testing::Values(
        DotsCase{"NoEvents", {}, {}},
        DotsCase{"FiveCalendarsGiveTheFirstThree",
                 {event("a", kRed), event("b", kBlue), event("c", kGreen), event("d", kYellow), event("e", kPurple)},
                 {kRed, kBlue, kGreen}},
        DotsCase{"OneCalendarGivesOneDot", {event("a", kBlue), event("b", kBlue), event("c", kBlue)}, {kBlue}},
        DotsCase{"EqualColoursOfOtherCalendars", {event("a", kBlue), event("b", QColor(kBlue.rgb()))}, {kBlue}},
        DotsCase{"RepeatsDoNotTakeASlot",
                 {event("a", kRed), event("b", kRed), event("c", kBlue), event("d", kRed), event("e", kGreen),
                  event("f", kYellow)},
                 {kRed, kBlue, kGreen}},
        DotsCase{"CancelledEventsAreSkipped",
                 {event("a", kRed, true), event("b", kBlue), event("c", kRed, true), event("d", kGreen)},
                 {kBlue, kGreen}},
        DotsCase{"AllCancelled", {event("a", kRed, true), event("b", kBlue, true)}, {}},
        DotsCase{"ACancelledEventDoesNotCountTowardsThree",
                 {event("a", kRed), event("b", kBlue), event("x", kPurple, true), event("c", kGreen)},
                 {kRed, kBlue, kGreen}}),
    [](const testing::TestParamInfo<DotsCase>& info) { return std::string(info.param.name); });

// The first four fields are the input states and the last three the expected look. The table fills
// them by position, so a change of field order has to be made in its rows too.
struct LookCase {
    bool isSelected;
    bool isToday;
    bool isInMonth;
    bool isHovered;
    DayLook::Circle circle;
    DayLook::NumberColor number;
    bool emphasized;
};

class DayCellLook : public testing::TestWithParam<LookCase> {};

TEST_P(DayCellLook, FollowsTheStatesInOrder) {
    const LookCase& c = GetParam();
    DayCell cell;
    cell.isSelected = c.isSelected;
    cell.isToday = c.isToday;
    cell.isInMonth = c.isInMonth;
    cell.isHovered = c.isHovered;
    EXPECT_EQ(cell.circle(), c.circle);
    EXPECT_EQ(cell.numberColor(), c.number);
    EXPECT_EQ(cell.isNumberEmphasized(), c.emphasized);
}

using C = DayLook::Circle;
using N = DayLook::NumberColor;

// Eleven of the sixteen combinations. Selection is decided before today, today before the month,
// and hover shows only where no other circle does. The number is emphasized exactly in the rows
// that are selected or today.
INSTANTIATE_TEST_SUITE_P(
    States, DayCellLook,
    testing::Values(
        // selected today: red circle, white number, whatever else holds
        LookCase{true, true, true, false, C::Today, N::White, true},
        LookCase{true, true, false, true, C::Today, N::White, true},
        // another selected day: the fill circle, the primary colour; hover
        // does not change a selected day
        LookCase{true, false, true, false, C::Selected, N::Primary, true},
        LookCase{true, false, true, true, C::Selected, N::Primary, true},
        LookCase{true, false, false, false, C::Selected, N::Primary, true},
        // today not selected: red number, no circle unless hovered
        LookCase{false, true, true, false, C::None, N::Red, true},
        LookCase{false, true, true, true, C::Hovered, N::Red, true},
        // ordinary days, in and out of the month
        LookCase{false, false, true, false, C::None, N::PrimaryStyle, false},
        LookCase{false, false, true, true, C::Hovered, N::PrimaryStyle, false},
        LookCase{false, false, false, false, C::None, N::Tertiary, false},
        LookCase{false, false, false, true, C::Hovered, N::Tertiary, false}));

// EXPECT_EQ compares the numbers exactly, so the opacity has to be one of these two constants and
// not a value computed close to it.
TEST(DayCell, OutsideDaysDimTheirDots) {
    DayCell cell;
    cell.isInMonth = true;
    EXPECT_EQ(cell.dotOpacity(), 1.0);
    cell.isInMonth = false;
    EXPECT_EQ(cell.dotOpacity(), 0.4);
}

// A new cell starts without dots. QString() equals an empty string as well as a null one, so
// either passes as no value.
TEST(DayCell, SaysWhetherItHasEvents) {
    DayCell cell;
    EXPECT_EQ(cell.accessibilityValue(), QString());
    cell.dots = {kRed};
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Has events"));
}

}  // namespace
}  // namespace quillet
