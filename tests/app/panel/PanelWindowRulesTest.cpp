/*
 * Checks the panel's rules as plain functions, without opening a window: a frame, a text or a key
 * press goes in and the result is compared. A drag gives a new frame within size limits, the size
 * is stored as text and read back against the same minimum, key presses become edit actions that
 * are then given a target, and the rounded outline becomes a region. The tables feed parameterized
 * tests, so a new case is a new row. The preferences test works on a file and needs it to hold no
 * panel size at the start.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <limits>

#include "app/panel/CalendarPanel.h"
#include "app/panel/PanelKeys.h"
#include "app/panel/PanelResize.h"
#include "app/panel/PanelSize.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

namespace {

using namespace quillet;
using Edge = ResizeEdge;

// ---- resizing ----

// A panel under a top panel, and one that opens upwards above a bottom panel.
const QRectF kUnder(1000, 34, 360, 640);
// The y is worked out from the bottom: 1046 − 640 = 406. Mirrored cases must keep that bottom at
// 1046 while the height changes, so several expected frames are written as 1046 minus the new
// height.
const QRectF kAbove(1000, 1046 - 640, 360, 640);
const QRectF kScreen(0, 28, 1920, 1052);  // available area, bottom at 1080
const QRectF kShort(0, 24, 1366, 576);    // bottom at 600

// One drag: the handle, the frame before it, the pointer's offset and the room on the screen. With
// mirrored set the panel opens upwards, and Edge::bottom then stands for the far edge, which is
// the top.
struct ResizeCase {
    const char* name;
    Edge edge;
    QRectF start;
    QPointF delta;
    QRectF available;
    bool mirrored;
    QRectF expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResizeCase. Without it a failing case would be reported as the raw bytes of the struct.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class PanelResizeTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(PanelResizeTest, KeepsTheLimits) {
    const ResizeCase& c = GetParam();
    // An offset counts only along the directions its handle moves: LeftWider gets (-50, 30) and
    // goes from x 1000, width 360 to x 950, width 410, with the 30 ignored.
    const QRectF frame = resizedPanelFrame(c.edge, c.start, c.delta, c.available, c.mirrored);
    EXPECT_EQ(frame, c.expected) << "got " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                 << frame.height();
}

// A pull past a limit stops at it and the opposite edge stays put. LeftPastMinimum would leave a
// width of 260, stops at 340 and gets x = 1360 − 340 = 1020; LeftPastMaximum would reach 1260,
// stops at 560 and gets x = 800. Where the screen has less room than the minimum height, the
// minimum wins: 500 − 8 − 30 = 462, yet the height stays 520.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelResizeTest,
    testing::Values(
        ResizeCase{"LeftWider", Edge::left, kUnder, QPointF(-50, 30), kScreen, false, QRectF(950, 34, 410, 640)},
        // Past the minimum the right edge stays at 1360.
        ResizeCase{"LeftPastMinimum", Edge::left, kUnder, QPointF(100, 0), kScreen, false, QRectF(1020, 34, 340, 640)},
        ResizeCase{"LeftPastMaximum", Edge::left, kUnder, QPointF(-900, 0), kScreen, false, QRectF(800, 34, 560, 640)},
        ResizeCase{"RightWider", Edge::right, kUnder, QPointF(40, -20), kScreen, false, QRectF(1000, 34, 400, 640)},
        ResizeCase{"RightPastMinimum", Edge::right, kUnder, QPointF(-100, 0), kScreen, false,
                   QRectF(1000, 34, 340, 640)},
        ResizeCase{"RightPastMaximum", Edge::right, kUnder, QPointF(500, 0), kScreen, false,
                   QRectF(1000, 34, 560, 640)},
        ResizeCase{"BottomTaller", Edge::bottom, kUnder, QPointF(70, 100), kScreen, false, QRectF(1000, 34, 360, 740)},
        ResizeCase{"BottomShorterStopsAt520", Edge::bottom, kUnder, QPointF(0, -300), kScreen, false,
                   QRectF(1000, 34, 360, 520)},
        // 8 above the available area's bottom: 1080 − 8 − 34.
        ResizeCase{"BottomStopsAboveTheScreenEdge", Edge::bottom, kUnder, QPointF(0, 1000), kScreen, false,
                   QRectF(1000, 34, 360, 1038)},
        // On a short screen the room is less than 520: 520 still.
        ResizeCase{"BottomOnAShortScreen", Edge::bottom, QRectF(500, 30, 360, 520), QPointF(0, 300), kShort, false,
                   QRectF(500, 30, 360, 562)},
        ResizeCase{"BottomOnATooShortScreen", Edge::bottom, QRectF(500, 30, 360, 520), QPointF(0, 300),
                   QRectF(0, 24, 1366, 476), false, QRectF(500, 30, 360, 520)},
        ResizeCase{"BottomLeftCorner", Edge::bottomLeft, kUnder, QPointF(-40, 60), kScreen, false,
                   QRectF(960, 34, 400, 700)},
        ResizeCase{"BottomRightCorner", Edge::bottomRight, kUnder, QPointF(40, 60), kScreen, false,
                   QRectF(1000, 34, 400, 700)},
        ResizeCase{"BottomRightPastBothLimits", Edge::bottomRight, kUnder, QPointF(-500, -500), kScreen, false,
                   QRectF(1000, 34, 340, 520)},
        // Upwards: the far edge is the top and the bottom stays at 1046.
        ResizeCase{"MirroredTopTaller", Edge::bottom, kAbove, QPointF(0, -100), kScreen, true,
                   QRectF(1000, 1046 - 740, 360, 740)},
        ResizeCase{"MirroredTopShorterStopsAt520", Edge::bottom, kAbove, QPointF(0, 400), kScreen, true,
                   QRectF(1000, 1046 - 520, 360, 520)},
        // 8 below the available area's top: 1046 − 28 − 8.
        ResizeCase{"MirroredTopStopsBelowTheScreenEdge", Edge::bottom, kAbove, QPointF(0, -2000), kScreen, true,
                   QRectF(1000, 36, 360, 1010)},
        ResizeCase{"MirroredTopLeftCorner", Edge::bottomLeft, kAbove, QPointF(-40, -60), kScreen, true,
                   QRectF(960, 1046 - 700, 400, 700)},
        ResizeCase{"MirroredSideKeepsTheHeight", Edge::right, kAbove, QPointF(20, -60), kScreen, true,
                   QRectF(1000, 406, 380, 640)}));

TEST(PanelResize, LaysOutTheHandles) {
    const QSizeF size(360, 640);
    // Corners are squares of 14 and the strips between them are 5 thick. A side strip ends where
    // its corner starts, at 640 − 14 = 626, and the bottom strip gets 360 − 2 × 14 = 332, so no
    // two handles overlap.
    EXPECT_EQ(resizeHandleFrame(Edge::left, size, false), QRectF(0, 0, 5, 626));
    EXPECT_EQ(resizeHandleFrame(Edge::right, size, false), QRectF(355, 0, 5, 626));
    EXPECT_EQ(resizeHandleFrame(Edge::bottom, size, false), QRectF(14, 635, 332, 5));
    EXPECT_EQ(resizeHandleFrame(Edge::bottomLeft, size, false), QRectF(0, 626, 14, 14));
    EXPECT_EQ(resizeHandleFrame(Edge::bottomRight, size, false), QRectF(346, 626, 14, 14));
    // Mirrored, the far edge's handles are at the top.
    EXPECT_EQ(resizeHandleFrame(Edge::left, size, true), QRectF(0, 14, 5, 626));
    EXPECT_EQ(resizeHandleFrame(Edge::right, size, true), QRectF(355, 14, 5, 626));
    EXPECT_EQ(resizeHandleFrame(Edge::bottom, size, true), QRectF(14, 0, 332, 5));
    EXPECT_EQ(resizeHandleFrame(Edge::bottomLeft, size, true), QRectF(0, 0, 14, 14));
    EXPECT_EQ(resizeHandleFrame(Edge::bottomRight, size, true), QRectF(346, 0, 14, 14));
    // No handle reaches the near edge's corners' other side: nothing on the near edge.
    for (const Edge edge : allResizeEdges) {
        // Each layout is tested at its far edge, the top when mirrored and the bottom otherwise,
        // so that a handle can't stick out of the panel there.
        EXPECT_GE(resizeHandleFrame(edge, size, true).top(), 0);
        EXPECT_LE(resizeHandleFrame(edge, size, false).bottom(), 640);
    }
}

TEST(PanelResize, NamesCursorsAndEdges) {
    EXPECT_EQ(resizeCursor(Edge::left, false), Qt::SizeHorCursor);
    EXPECT_EQ(resizeCursor(Edge::right, true), Qt::SizeHorCursor);
    EXPECT_EQ(resizeCursor(Edge::bottom, true), Qt::SizeVerCursor);
    // The diagonal follows the corner's place on the screen: at the bottom left it is the rising
    // one, and the same handle mirrored sits at the top left and takes the falling one.
    EXPECT_EQ(resizeCursor(Edge::bottomLeft, false), Qt::SizeBDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::bottomLeft, true), Qt::SizeFDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::bottomRight, false), Qt::SizeFDiagCursor);
    EXPECT_EQ(resizeCursor(Edge::bottomRight, true), Qt::SizeBDiagCursor);
    EXPECT_EQ(resizedEdges(Edge::bottomLeft, false), Qt::Edges(Qt::LeftEdge | Qt::BottomEdge));
    EXPECT_EQ(resizedEdges(Edge::bottomRight, true), Qt::Edges(Qt::RightEdge | Qt::TopEdge));
    EXPECT_EQ(resizedEdges(Edge::left, true), Qt::Edges(Qt::LeftEdge));
    EXPECT_EQ(resizedEdges(Edge::bottom, false), Qt::Edges(Qt::BottomEdge));
}

// ---- the stored size ----

struct StoredSizeCase {
    std::optional<QString> stored;
    QSizeF expected;
};

class PanelSizeTest : public testing::TestWithParam<StoredSizeCase> {};

TEST_P(PanelSizeTest, ReadsBack) { EXPECT_EQ(panelSizeToOpen(GetParam().stored), GetParam().expected); }

// A stored size is taken whole or not at all: {339.5, 700} is too narrow by a half, and its good
// height is dropped too instead of the width being raised to 340. The limit of 560 belongs to
// dragging, so a stored 600 stays. Numbers after the second are ignored, and 1e400, too large for
// a double, counts as damaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelSizeTest,
    testing::Values(StoredSizeCase{std::nullopt, QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{400, 700}"), QSizeF(400, 700)},
                    StoredSizeCase{QStringLiteral("{340, 520}"), QSizeF(340, 520)},
                    StoredSizeCase{QStringLiteral("{339.5, 700}"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{300, 700}"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{400, 519}"), QSizeF(360, 640)},
                    // No upper bound on reading.
                    StoredSizeCase{QStringLiteral("{600, 700}"), QSizeF(600, 700)},
                    StoredSizeCase{QStringLiteral("{412.5, 801.25}"), QSizeF(412.5, 801.25)},
                    // Other spellings of two numbers.
                    StoredSizeCase{QStringLiteral("400,700"), QSizeF(400, 700)},
                    StoredSizeCase{QStringLiteral(" { 4.5e2 ,  7e2 } "), QSizeF(450, 700)},
                    StoredSizeCase{QStringLiteral("{400, 700, 900}"), QSizeF(400, 700)},
                    // Damaged values give the default.
                    StoredSizeCase{QString(), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{400}"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("wide"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{-400, -700}"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{1e400, 700}"), QSizeF(360, 640)},
                    StoredSizeCase{QStringLiteral("{inf, nan}"), QSizeF(360, 640)}));

TEST(PanelSize, WritesWidthAndHeightInBraces) {
    EXPECT_EQ(panelSizeText(QSizeF(360, 640)), QStringLiteral("{360, 640}"));
    EXPECT_EQ(panelSizeText(QSizeF(412.5, 801.25)), QStringLiteral("{412.5, 801.25}"));
    // As a double 0.1 + 0.2 is 0.30000000000000004, so the text needs enough digits to give an
    // equal size back. Such a small width passes because parsing applies no minimum;
    // panelSizeToOpen does.
    EXPECT_EQ(parsePanelSizeText(panelSizeText(QSizeF(0.1 + 0.2, 555))), QSizeF(0.1 + 0.2, 555));
    EXPECT_EQ(parsePanelSizeText(QStringLiteral("{400}")), QSizeF(400, 0));
    EXPECT_EQ(parsePanelSizeText(QStringLiteral("none")), QSizeF(0, 0));
}

TEST(PanelSize, KeepsTheSizeInThePreferences) {
    const QString file = test::configHome() + QStringLiteral("/quillet/preferences.json");
    {
        // The scope destroys this object before the file is opened again, so the size read below
        // has to come from the file and not from memory.
        Defaults defaults(file);
        EXPECT_EQ(storedPanelSize(defaults), QSizeF(360, 640));
        storePanelSize(defaults, QSizeF(420, 700));
        EXPECT_EQ(defaults.stringValue(QStringLiteral("panelSize")), QStringLiteral("{420, 700}"));
    }
    Defaults reread(file);
    EXPECT_EQ(storedPanelSize(reread), QSizeF(420, 700));
    // A value that is no text counts as nothing stored.
    reread.setValue(QStringLiteral("panelSize"), 500);
    EXPECT_EQ(storedPanelSize(reread), QSizeF(360, 640));
}

// ---- editing keys ----

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<EditAction> action;
};

class PanelKeysTest : public testing::TestWithParam<KeyCase> {};

TEST_P(PanelKeysTest, MapsEditingShortcuts) {
    EXPECT_EQ(panelEditAction(PanelKeyPress{GetParam().key, GetParam().modifiers}), GetParam().action);
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The whole set of modifiers has to match, not just Ctrl: Ctrl+C copies, but with the keypad or
// group-switch flag added it maps to nothing. Redo is Ctrl+Shift+Z, and Ctrl+Y is no second way to
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelKeysTest,
    testing::Values(KeyCase{Qt::Key_X, kCtrl, EditAction::cut}, KeyCase{Qt::Key_C, kCtrl, EditAction::copy},
                    KeyCase{Qt::Key_V, kCtrl, EditAction::paste}, KeyCase{Qt::Key_A, kCtrl, EditAction::selectAll},
                    KeyCase{Qt::Key_Z, kCtrl, EditAction::undo}, KeyCase{Qt::Key_Z, kCtrlShift, EditAction::redo},
                    // With Shift only Z is mapped.
                    KeyCase{Qt::Key_C, kCtrlShift, std::nullopt}, KeyCase{Qt::Key_V, kCtrlShift, std::nullopt},
                    KeyCase{Qt::Key_A, kCtrlShift, std::nullopt},
                    // Any other modifier leaves the key alone.
                    KeyCase{Qt::Key_C, kCtrl | Qt::AltModifier, std::nullopt},
                    KeyCase{Qt::Key_Z, kCtrl | Qt::MetaModifier, std::nullopt},
                    KeyCase{Qt::Key_Z, kCtrlShift | Qt::AltModifier, std::nullopt},
                    KeyCase{Qt::Key_C, kCtrl | Qt::KeypadModifier, std::nullopt},
                    KeyCase{Qt::Key_C, kCtrl | Qt::GroupSwitchModifier, std::nullopt},
                    // Without Ctrl nothing is a shortcut.
                    KeyCase{Qt::Key_C, {}, std::nullopt}, KeyCase{Qt::Key_Z, Qt::ShiftModifier, std::nullopt},
                    KeyCase{Qt::Key_C, Qt::MetaModifier, std::nullopt},
                    // Other keys with Ctrl.
                    KeyCase{Qt::Key_Y, kCtrl, std::nullopt}, KeyCase{Qt::Key_Escape, kCtrl, std::nullopt},
                    KeyCase{Qt::Key_Comma, kCtrl, std::nullopt}));

TEST(PanelKeys, SendsCopyToTheSelectionOrTheItem) {
    // Copy goes to the field only when the first two flags are both set, a focused field and a
    // selection in it. If either is missing, the selected item is copied.
    EXPECT_EQ(editTarget(EditAction::copy, EditFocus{true, true, false, false}), EditTarget::focusedField);
    EXPECT_EQ(editTarget(EditAction::copy, EditFocus{true, false, false, false}), EditTarget::selectedItem);
    EXPECT_EQ(editTarget(EditAction::copy, EditFocus{false, true, false, false}), EditTarget::selectedItem);
    EXPECT_EQ(editTarget(EditAction::copy, EditFocus{}), EditTarget::selectedItem);
}

TEST(PanelKeys, SendsUndoToTheFieldWhileItCan) {
    // Undo looks at the third flag and redo at the fourth, each on its own: with {true, false,
    // false, true} the field can redo but not undo, so undo goes to the undo manager and redo to
    // the field.
    EXPECT_EQ(editTarget(EditAction::undo, EditFocus{true, false, true, false}), EditTarget::focusedField);
    EXPECT_EQ(editTarget(EditAction::undo, EditFocus{true, false, false, true}), EditTarget::undoManager);
    EXPECT_EQ(editTarget(EditAction::redo, EditFocus{true, false, false, true}), EditTarget::focusedField);
    EXPECT_EQ(editTarget(EditAction::redo, EditFocus{true, false, true, false}), EditTarget::undoManager);
    EXPECT_EQ(editTarget(EditAction::undo, EditFocus{false, false, true, true}), EditTarget::undoManager);
    for (const EditAction action : {EditAction::cut, EditAction::paste, EditAction::selectAll}) {
        // These three have no second target: even with no flag set they go to the field, unlike
        // copy and undo.
        EXPECT_EQ(editTarget(action, EditFocus{}), EditTarget::focusedField);
    }
}

}  // namespace

// ---- the window's shape without a compositing manager ----

TEST(PanelShape, CutsTheCornersAndKeepsTheEdges) {
    const QSize size(360, 640);
    // The radius comes from CalendarPanel, so the region follows the panel if its corners change.
    // The points on the corner's diagonal leave some room for that: (3, 3) must be cut and (7, 7)
    // kept.
    const QRegion shape = panelShape(size, CalendarPanel::kCornerRadius);
    for (const QPoint inside : {QPoint(180, 320), QPoint(0, 320), QPoint(359, 320), QPoint(180, 0), QPoint(180, 639),
                                QPoint(30, 1), QPoint(7, 7)}) {
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    }
    for (const QPoint outside : {QPoint(0, 0), QPoint(359, 0), QPoint(0, 639), QPoint(359, 639), QPoint(3, 3),
                                 QPoint(356, 636), QPoint(360, 320)}) {
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();
    }
    // A default QSize is −1 by −1 and has to give an empty region, not one built from negative
    // lengths.
    EXPECT_TRUE(panelShape(QSize(), CalendarPanel::kCornerRadius).isEmpty());
}
