// Where context menus go inside a window with rounded corners.

#include "kit/MenuPlacement.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace quillet {
namespace {

// The panel: 360 × 640 with corners of 22, which keep menus 8.44 off its
// edges.
const QSizeF kWindow(360, 640);
constexpr double kRadius = 22;
const double kInset = kRadius * (1 - 1 / std::sqrt(2.0)) + MenuPlacement::kEdgeGap;

QRectF area() { return MenuPlacement::safeArea(kWindow, kRadius); }

// Every corner of `rect` lies inside the window's rounded outline.
bool insideOutline(const QRectF& rect) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), kWindow), kRadius, kRadius);
    for (const QPointF& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        if (!outline.contains(corner)) return false;
    return true;
}

TEST(MenuPlacement, TheSafeAreaKeepsClearOfTheRoundedCorners) {
    const QRectF safe = area();
    EXPECT_NEAR(safe.left(), kInset, 1e-9);
    EXPECT_EQ(safe.center(), QRectF(QPointF(0, 0), kWindow).center());
    EXPECT_TRUE(insideOutline(safe));
    // Pushed into a corner by as little as a point, a menu would be cut.
    const double d = MenuPlacement::kEdgeGap + 1;
    EXPECT_FALSE(insideOutline(safe.adjusted(-d, -d, 0, 0)));
    // A square window keeps only the gap.
    EXPECT_EQ(MenuPlacement::safeArea(kWindow, 0), QRectF(2, 2, 356, 636));
}

struct MenuCase {
    const char* name;
    QPointF point;
    QSizeF size;
    double reserve;
    QRectF expected;
};

class MenuAt : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuAt, OpensBesideThePointAndFlipsAtTheEdges) {
    const MenuCase& c = GetParam();
    const QRectF frame = MenuPlacement::menu(c.point, c.size, area(), c.reserve);
    const double left = area().left();
    EXPECT_NEAR(frame.x(), c.expected.x() < 0 ? left : c.expected.x(), 1e-9);
    EXPECT_NEAR(frame.y(), c.expected.y() < 0 ? area().top() : c.expected.y(), 1e-9);
    EXPECT_EQ(frame.size(), c.expected.size());
    EXPECT_TRUE(area().contains(frame));
    EXPECT_TRUE(insideOutline(frame));
}

// x or y of -1 in the expected frame: the area's edge.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuAt,
    testing::Values(MenuCase{"below_and_right", {40, 100}, {150, 170}, 0, {40, 100, 150, 170}},
                    MenuCase{"flips_above_at_the_bottom", {40, 600}, {150, 170}, 0, {40, 430, 150, 170}},
                    MenuCase{"flips_left_at_the_side", {300, 100}, {150, 170}, 0, {150, 100, 150, 170}},
                    MenuCase{"flips_both_in_the_corner", {340, 630}, {150, 170}, 0, {190, 460, 150, 170}},
                    // Neither side of the point has room: pushed inside.
                    MenuCase{"pushed_in_where_no_flip_fits", {100, 320}, {150, 500}, 0, {100, 640 - kInset - 500, 150, 500}},
                    MenuCase{"never_larger_than_the_area", {100, 100}, {400, 700}, 0,
                             {-1, -1, 360 - 2 * kInset, 640 - 2 * kInset}},
                    // Room for a submenu of 138 on one side: at 40 the right
                    // has 161.6. At 130 both sides are short (121.6 and
                    // 71.6): the nearer place with room is 16.4 to the
                    // right, leaving 138 on the left; at 90 it is 26.4 to
                    // the left, leaving 138 on the right.
                    MenuCase{"room_for_a_submenu_on_the_right", {40, 100}, {150, 170}, 138, {40, 100, 150, 170}},
                    MenuCase{"moves_for_a_submenu", {130, 100}, {150, 170}, 138, {kInset + 138, 100, 150, 170}},
                    MenuCase{"moves_the_other_way_for_a_submenu", {90, 100}, {150, 170}, 138,
                             {360 - kInset - 138 - 150, 100, 150, 170}},
                    MenuCase{"flipped_menu_keeps_room_on_the_left", {300, 100}, {150, 170}, 138, {150, 100, 150, 170}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuPlacement, AMenuTooWideForItsSubmenuGoesToAnEdge) {
    const QRectF frame = MenuPlacement::menu({200, 100}, {250, 100}, area(), 200);
    EXPECT_EQ(frame.left(), area().right() - 250) << "the point's side, leaving the most room on the left";
}

struct SubmenuCase {
    const char* name;
    QRectF parent;
    double itemTop;
    QSizeF size;
    QRectF expected;  // x of -1: the area's left edge
    bool besideTheParent = true;
};

class SubmenuBeside : public testing::TestWithParam<SubmenuCase> {};

TEST_P(SubmenuBeside, OpensOnTheSideWithRoom) {
    const SubmenuCase& c = GetParam();
    const QRectF frame = MenuPlacement::submenu(c.parent, c.itemTop, c.size, 1, 2, area());
    EXPECT_NEAR(frame.x(), c.expected.x() < 0 ? area().left() : c.expected.x(), 1e-9);
    EXPECT_NEAR(frame.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(frame.width(), c.expected.width(), 1e-9);
    EXPECT_EQ(frame.height(), c.expected.height());
    EXPECT_TRUE(insideOutline(frame));
    if (c.besideTheParent) {
        EXPECT_LE(frame.intersected(c.parent).width(), 2) << "at most the overlap over its parent";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubmenuBeside,
    testing::Values(SubmenuCase{"right", {20, 100, 150, 170}, 180, {140, 80}, {168, 179, 140, 80}},
                    SubmenuCase{"left_when_the_right_is_short", {200, 100, 150, 170}, 180, {140, 80}, {62, 179, 140, 80}},
                    // Near the bottom: moved up to stay inside.
                    SubmenuCase{"moved_up_at_the_bottom", {20, 450, 150, 170}, 600, {140, 80},
                                {168, 640 - kInset - 80, 140, 80}},
                    // Neither side takes 200: narrowed to the wider side.
                    SubmenuCase{"narrowed_to_the_wider_side", {160, 100, 150, 170}, 180, {200, 80},
                                {-1, 179, 162 - kInset, 80}},
                    // Less than the narrowest menu either side: over its
                    // parent, inside the area.
                    SubmenuCase{"over_the_parent_as_a_last_resort", {60, 100, 240, 170}, 180, {200, 80},
                                {360 - kInset - 200, 179, 200, 80}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToolTipCase {
    const char* name;
    QRectF target;
    QSizeF size;
    QRectF expected;
};

class ToolTipFor : public testing::TestWithParam<ToolTipCase> {};

TEST_P(ToolTipFor, StandsAboveItsControlInsideTheOutline) {
    const ToolTipCase& c = GetParam();
    const QRectF frame = MenuPlacement::toolTip(c.target, c.size, 3, area());
    EXPECT_NEAR(frame.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(frame.y(), c.expected.y(), 1e-9);
    EXPECT_EQ(frame.size(), c.expected.size());
    EXPECT_TRUE(area().contains(frame));
    EXPECT_TRUE(insideOutline(frame));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToolTipFor,
    testing::Values(ToolTipCase{"centred_above", {150, 60, 30, 24}, {80, 26}, {125, 31, 80, 26}},
                    // The month's Next button at the right edge.
                    ToolTipCase{"pushed_left_at_the_right_edge", {326, 55, 26, 24}, {81, 26},
                                {360 - kInset - 81, 26, 81, 26}},
                    ToolTipCase{"pushed_right_at_the_left_edge", {8, 55, 26, 24}, {81, 26}, {kInset, 26, 81, 26}},
                    // No room above a control at the top: below it.
                    ToolTipCase{"below_at_the_top", {320, 12, 24, 24}, {60, 26}, {360 - kInset - 60, 39, 60, 26}},
                    ToolTipCase{"narrowed_to_the_area", {150, 300, 30, 24}, {500, 26},
                                {kInset, 271, 360 - 2 * kInset, 26}},
                    // Too tall for either side: inside, from the top.
                    ToolTipCase{"kept_inside_when_neither_side_fits", {150, 300, 30, 24}, {80, 700},
                                {125, kInset, 80, 640 - 2 * kInset}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuPlacement, WidthsFollowTheEntriesWithinLimits) {
    EXPECT_EQ(MenuPlacement::width(90, area()), MenuPlacement::kMinimumWidth);
    EXPECT_EQ(MenuPlacement::width(180, area()), 180);
    EXPECT_EQ(MenuPlacement::width(900, area()), area().width());
}

}  // namespace
}  // namespace quillet
