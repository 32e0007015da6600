// The kit's settings split view on the offscreen platform, over test panes:
// the sidebar of groups and its selection, the header's title, Back and
// Forward from the buttons, the keys and the mouse's side buttons, a pane's
// subpage, the accessory and the inspector, and the pinned sidebar's rules:
// widths that survive resizing, a divider that moves nothing, and presses
// on the list and the detail that reach them.

#include <gtest/gtest.h>

#include <QQmlProperty>

#include "kit/QuickViewFixture.h"
#include "kit/settings/SettingsHistory.h"
#include "kit/settings/SettingsSubpage.h"

// Drives one SettingsSplitView, described in QML by kView, with real mouse and key events and
// reads the outcome back from the scene. The window's tab property is the single selection: the
// view reports a choice, Back or Forward through onActivated, the handler there writes tab, and
// the view then shows the pane for it. SettingsHistory keeps the visited panes and the subpage now
// shown, which Back closes before it moves to an earlier pane. Input is followed by settle(), so
// that the checks see the scene after bindings and pane changes have taken effect.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)

namespace quillet {
namespace {

// Three panes in two groups; each pane's detail has a button that counts
// its clicks and two subpages, and pane "b" an accessory.
const QByteArray kView = R"(import QtQuick
import QtQuick.Controls
import Quillet.Kit.Settings
Window {
    width: 700; height: 600
    property string tab: "a"
    property real inspectorSize: 0
    property int clicks: 0
    property var activations: []
    SettingsSplitView {
        id: split
        objectName: "split"
        anchors.fill: parent
        groups: [[{ pane: "a", title: "Alpha", systemImage: "gearshape.fill", tint: "#8e8e93" },
                  { pane: "b", title: "Beta", systemImage: "calendar", tint: "#ff3b30" }],
                 [{ pane: "c", title: "Gamma", systemImage: "info.circle.fill", tint: "#007aff" }]]
        selection: tab
        onActivated: pane => { activations = activations.concat([pane]); tab = pane }
        detail: pane => testPane
        accessory: pane => pane === "b" ? testAccessory : null
        inspectorWidth: inspectorSize
        inspector: Component { Rectangle { objectName: "inspectorContent"; color: "#ddeeff" } }
    }
    Component {
        id: testPane
        Item {
            id: paneRoot
            property string pane
            objectName: "pane_" + pane
            Button {
                objectName: "paneButton"
                x: 20; y: 20
                text: "Press"
                onClicked: clicks = clicks + 1
            }
            Item {
                objectName: "firstHolder"
                SettingsSubpage { objectName: "first"; title: "First of " + paneRoot.pane }
            }
            Item {
                objectName: "secondHolder"
                SettingsSubpage { objectName: "second"; title: "Second of " + paneRoot.pane }
            }
        }
    }
    Component { id: testAccessory; Button { objectName: "accessoryButton"; text: "Add" } }
})";

// Shorthands over the scene in kView. Reads go by objectName or by a window property, so they stay
// valid when the detail is replaced; a pointer into a pane lasts only as long as that pane is
// shown. The input helpers settle before they return, but a test that sets a property or presents
// a subpage itself has to call settle() before it checks.
class SettingsSplitView : public test::QuickViewTest {
protected:
    SettingsHistory* history() const { return find<SettingsHistory>("settingsHistory"); }
    QString tab() const { return window->property("tab").toString(); }
    QString title() const { return value("settingsTitle", "text").toString(); }
    // Searches inside the current pane only, because both the pane and its subpages are made from
    // the same component and the names "first" and "second" recur in each pane. With tab at "b" it
    // looks for pane_b and then for the name beneath it. The result is null when the pane or the
    // subpage is not there.
    SettingsSubpage* subpage(const char* name) const {
        QQuickItem* pane = find(("pane_" + tab()).toLatin1().constData());
        return pane ? pane->findChild<SettingsSubpage*>(QString::fromLatin1(name)) : nullptr;
    }
    // Returns the item's middle in window coordinates. A missing item is reported with EXPECT,
    // since ASSERT cannot be used in a function that returns a value; the test then goes on with
    // the point (0, 0).
    QPoint centreOf(const char* name) const {
        QQuickItem* item = find(name);
        EXPECT_TRUE(item) << name;
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    }
    // The event goes to the window at a position, not to the item, so an item lying on top of the
    // named one would receive it instead. That makes each click a check of what can be reached as
    // well.
    void click(const char* name, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window.get(), button, {}, centreOf(name));
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        settle();
    }
    bool enabled(const char* name) const { return value(name, "enabled").toBool(); }
};

TEST_F(SettingsSplitView, TheSidebarListsTheGroupsAndTheDetailShowsTheSelection) {
    ASSERT_TRUE(show(kView));
    EXPECT_EQ(find("settingsSidebar")->width(), 200);
    for (const char* row : {"sidebarRow_a", "sidebarRow_b", "sidebarRow_c"}) EXPECT_TRUE(find(row)) << row;
    // The second group stands apart from the first: its first row's button
    // starts 12 lower.
    EXPECT_EQ(find("sidebarRow_b")->y(), find("sidebarRow_a")->y() + 28);
    EXPECT_EQ(find("sidebarRow_b")->property("topInset").toDouble(), 0);
    // The gap between the groups is not part of y: both b and c sit 28 below the row before them.
    // Row c carries the gap inside itself as topInset, so its background starts at 28 + 12 = 40
    // below the top of row b.
    EXPECT_EQ(find("sidebarRow_c")->y(), find("sidebarRow_b")->y() + 28);
    EXPECT_EQ(find("sidebarRow_c")->property("topInset").toDouble(), 12);
    EXPECT_TRUE(find("pane_a"));
    EXPECT_EQ(title(), QStringLiteral("Alpha"));
    // First appearance: one entry, nowhere to go.
    EXPECT_EQ(history()->entries(), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(enabled("settingsBack"));
    EXPECT_FALSE(enabled("settingsForward"));
    // The pane shown at the start comes from the selection property and is not reported back as a
    // choice.
    EXPECT_TRUE(window->property("activations").toList().isEmpty());
    screenshot(QStringLiteral("settings-split-view"));
}

TEST_F(SettingsSplitView, ChoosingARowShowsItsPaneAndBackAndForwardMoveThroughThem) {
    ASSERT_TRUE(show(kView));
    click("sidebarRow_b");
    EXPECT_EQ(tab(), QStringLiteral("b"));
    EXPECT_TRUE(find("pane_b"));
    EXPECT_FALSE(find("pane_a")) << "the detail is made anew for each pane";
    EXPECT_EQ(title(), QStringLiteral("Beta"));
    click("sidebarRow_c");
    EXPECT_EQ(history()->entries(), (QStringList{"a", "b", "c"}));

    click("settingsBack");
    EXPECT_EQ(tab(), QStringLiteral("b"));
    click("settingsBack");
    EXPECT_EQ(tab(), QStringLiteral("a"));
    EXPECT_FALSE(enabled("settingsBack"));
    click("settingsForward");
    EXPECT_EQ(tab(), QStringLiteral("b"));
    EXPECT_TRUE(enabled("settingsForward"));
    // Another pane chosen drops what was ahead.
    click("sidebarRow_a");
    // The position was on b, the second of a, b, c. Choosing a cuts off c and appends a, so a pane
    // may occur more than once in the history, only not twice in a row.
    EXPECT_EQ(history()->entries(), (QStringList{"a", "b", "a"}));
    EXPECT_FALSE(enabled("settingsForward"));
    // The current row again records nothing.
    click("sidebarRow_a");
    EXPECT_EQ(history()->entries(), (QStringList{"a", "b", "a"}));
    // b, c, Back to b and a, Forward to b, a; the current row again reports nothing.
    EXPECT_EQ(window->property("activations").toList().size(), 6);
}

TEST_F(SettingsSplitView, TheKeysAndTheMouseSideButtonsGoBackAndForward) {
    ASSERT_TRUE(show(kView));
    click("sidebarRow_b");
    click("sidebarRow_c");
    // The rows build on each other: each key starts from the pane the row before it ended on, and
    // the first from c, with a, b, c visited. Adding or moving a row changes what the later ones
    // should expect.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* tab;
    } keys[] = {
        {Qt::Key_BracketLeft, Qt::ControlModifier, "b"},
        {Qt::Key_BracketLeft, Qt::ControlModifier, "a"},
        {Qt::Key_BracketLeft, Qt::ControlModifier, "a"},  // at the start
        {Qt::Key_BracketRight, Qt::ControlModifier, "b"},
        {Qt::Key_Left, Qt::AltModifier, "a"},
        {Qt::Key_Right, Qt::AltModifier, "b"},
        {Qt::Key_Right, Qt::AltModifier, "c"},
        {Qt::Key_Right, Qt::AltModifier, "c"},  // at the end
    };
    for (const auto& k : keys) {
        key(k.key, k.modifiers);
        EXPECT_EQ(tab(), QString::fromLatin1(k.tab)) << k.key;
    }
    // The mouse's back and forward buttons, over the detail and the sidebar.
    click("paneButton", Qt::BackButton);
    EXPECT_EQ(tab(), QStringLiteral("b"));
    click("sidebarRow_a", Qt::BackButton);
    EXPECT_EQ(tab(), QStringLiteral("a"));
    // This also proves the step before it. Had the side button over row a chosen that row, the
    // entries ahead would have been dropped and Forward would have nowhere to go; it reaches b
    // because the history was only moved.
    click("settingsDetail", Qt::ForwardButton);
    EXPECT_EQ(tab(), QStringLiteral("b"));
    EXPECT_EQ(window->property("clicks").toInt(), 0) << "a side button is no click";
}

TEST_F(SettingsSplitView, TheArrowKeysMoveThroughTheSidebarsRows) {
    ASSERT_TRUE(show(kView));
    // The arrow keys are sent to the window and reach the sidebar through the focused row, so one
    // row needs the focus first.
    find("sidebarRow_a")->forceActiveFocus(Qt::TabFocusReason);
    for (const auto& [pressed, shown] : {std::pair{Qt::Key_Down, "b"}, {Qt::Key_Down, "c"}, {Qt::Key_Down, "c"},
                                         {Qt::Key_Up, "b"}, {Qt::Key_Up, "a"}, {Qt::Key_Up, "a"}}) {
        key(pressed);
        EXPECT_EQ(tab(), QString::fromLatin1(shown)) << pressed;
    }
    // Six presses add only four entries to the first one: Down on the last row and Up on the first
    // change no selection.
    EXPECT_EQ(history()->entries(), (QStringList{"a", "b", "c", "b", "a"}));
}

TEST_F(SettingsSplitView, AChoiceFromElsewhereIsRecordedLikeAClick) {
    ASSERT_TRUE(show(kView));
    // Writing tab directly goes past onActivated, so the history has to learn of the change from
    // the selection itself.
    window->setProperty("tab", QStringLiteral("c"));
    settle();
    EXPECT_TRUE(find("pane_c"));
    EXPECT_EQ(title(), QStringLiteral("Gamma"));
    EXPECT_EQ(history()->entries(), (QStringList{"a", "c"}));
    EXPECT_TRUE(enabled("settingsBack"));
}

TEST_F(SettingsSplitView, ASubpageTitlesTheHeaderAndBackOrEscapeClosesIt) {
    ASSERT_TRUE(show(kView));
    SettingsSubpage* first = subpage("first");
    ASSERT_TRUE(first);
    first->setPresented(true);
    settle();
    EXPECT_EQ(title(), QStringLiteral("First of a"));
    EXPECT_TRUE(enabled("settingsBack")) << "Back closes the subpage, even at the first entry";

    click("settingsBack");
    EXPECT_FALSE(first->isPresented());
    EXPECT_EQ(title(), QStringLiteral("Alpha"));
    EXPECT_EQ(tab(), QStringLiteral("a"));
    EXPECT_FALSE(enabled("settingsBack"));

    // Escape, and Ctrl+[, close it the same way, without moving in the history.
    click("sidebarRow_b");
    // Looked up afresh, because choosing row b replaced the detail: the pointer in first belonged
    // to pane a and must not be used from here on.
    subpage("first")->setPresented(true);
    settle();
    EXPECT_EQ(title(), QStringLiteral("First of b"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(subpage("first")->isPresented());
    EXPECT_EQ(tab(), QStringLiteral("b"));
    subpage("first")->setPresented(true);
    settle();
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_FALSE(subpage("first")->isPresented());
    EXPECT_EQ(tab(), QStringLiteral("b"));
    key(Qt::Key_Escape);  // with no subpage Escape does nothing
    EXPECT_EQ(tab(), QStringLiteral("b"));
    // The same key that closed the subpage now moves from b to a: an open subpage takes Back
    // first, and the history moves only when none is open.
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(tab(), QStringLiteral("a"));
}

TEST_F(SettingsSplitView, OfTwoSubpagesTheFirstInTheSceneIsShown) {
    ASSERT_TRUE(show(kView));
    subpage("second")->setPresented(true);
    settle();
    EXPECT_EQ(title(), QStringLiteral("Second of a"));
    // "first" is presented later yet takes the header from "second". The place in the scene
    // decides, not the order of presenting.
    subpage("first")->setPresented(true);
    settle();
    EXPECT_EQ(title(), QStringLiteral("First of a"));
    // Back closes the one shown, then the other.
    click("settingsBack");
    EXPECT_FALSE(subpage("first")->isPresented());
    EXPECT_EQ(title(), QStringLiteral("Second of a"));
    click("settingsBack");
    EXPECT_EQ(title(), QStringLiteral("Alpha"));
    // A subpage whose pane goes away goes with it.
    subpage("second")->setPresented(true);
    settle();
    click("sidebarRow_b");
    EXPECT_EQ(title(), QStringLiteral("Beta"));
    // The pane was destroyed while its subpage was still presented, so the history has to let go
    // of its pointer or it would refer to a deleted item.
    EXPECT_EQ(history()->subpage(), nullptr);
}

TEST_F(SettingsSplitView, APaneMayHaveAnAccessoryAtTheEndOfTheHeader) {
    ASSERT_TRUE(show(kView));
    EXPECT_FALSE(find("accessoryButton"));
    click("sidebarRow_b");
    QQuickItem* accessory = find("accessoryButton");
    ASSERT_TRUE(accessory);
    const QRectF inHeader = accessory->mapRectToItem(find("settingsHeader"), accessory->boundingRect());
    // The button's right edge is measured in the header's own coordinates and should end 10 before
    // the header does; the tolerance of 1 allows for rounding in the layout.
    EXPECT_NEAR(inHeader.right(), find("settingsHeader")->width() - 10, 1);
    click("sidebarRow_c");
    EXPECT_FALSE(find("accessoryButton"));
}

TEST_F(SettingsSplitView, TheWidthsOfSidebarAndInspectorSurviveResizing) {
    ASSERT_TRUE(show(kView, {{QStringLiteral("inspectorSize"), 180}}));
    EXPECT_TRUE(find("inspectorContent"));
    // Only the detail takes up a change of width: it is 320 wide at 700, 180 at 560 and 600 at
    // 980. Coming back to 700 shows that neither shrinking nor growing leaves a trace.
    for (const int width : {700, 560, 980, 700}) {
        SCOPED_TRACE(width);
        window->resize(width, 600);
        settle();
        EXPECT_EQ(find("settingsSidebar")->width(), 200);
        EXPECT_EQ(find("settingsInspector")->width(), 180);
        EXPECT_EQ(find("settingsInspector")->x(), width - 180);
        EXPECT_EQ(find("settingsDetail")->x(), 200);
        EXPECT_EQ(find("settingsDetail")->width(), width - 200 - 180);
    }
    screenshot(QStringLiteral("settings-split-view-inspector"));
    // Without a width there is no inspector.
    window->setProperty("inspectorSize", 0);
    settle();
    EXPECT_FALSE(find("settingsInspector")->isVisible());
    // The hidden inspector gives its space to the detail: 700 - 200 = 500.
    EXPECT_EQ(find("settingsDetail")->width(), 500);
}

TEST_F(SettingsSplitView, APressOnTheDividerMovesNothing) {
    ASSERT_TRUE(show(kView, {{QStringLiteral("inspectorSize"), 180}}));
    const QPoint windowAt = window->position();
    // The two points are the last column of the sidebar, 199, and the first column of the
    // inspector, 520. Each is pressed and dragged 80 to the right in steps of 10, as a user would
    // pull a divider.
    for (const QPoint divider : {QPoint(199, 300), QPoint(700 - 180, 300)}) {
        SCOPED_TRACE(divider.x());
        QTest::mousePress(window.get(), Qt::LeftButton, {}, divider);
        for (int dx = 10; dx <= 80; dx += 10) QTest::mouseMove(window.get(), divider + QPoint(dx, 0));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, divider + QPoint(80, 0));
        settle();
        EXPECT_EQ(find("settingsSidebar")->width(), 200);
        EXPECT_EQ(find("settingsInspector")->width(), 180);
        EXPECT_EQ(find("settingsDetail")->x(), 200);
        // A drag can also be taken as moving the whole window, so its position is compared too.
        EXPECT_EQ(window->position(), windowAt);
    }
    EXPECT_EQ(tab(), QStringLiteral("a"));
    EXPECT_EQ(window->property("clicks").toInt(), 0);
}

TEST_F(SettingsSplitView, PressesOnTheListAndTheDetailReachThem) {
    ASSERT_TRUE(show(kView, {{QStringLiteral("inspectorSize"), 180}}));
    click("paneButton");
    EXPECT_EQ(window->property("clicks").toInt(), 1);
    click("sidebarRow_c");
    EXPECT_EQ(tab(), QStringLiteral("c"));
    click("paneButton");
    // The count lives in the window and not in the pane, so the click in pane c adds to the one
    // made in pane a.
    EXPECT_EQ(window->property("clicks").toInt(), 2);
}

}  // namespace
}  // namespace quillet
