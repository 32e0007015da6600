// The kit's button styles in QML, on the offscreen platform.

#include <QAccessible>
#include <QSignalSpy>

#include "kit/Motion.h"
#include "QuickViewFixture.h"

// The kit's QML module is linked in statically, and a static plugin has to be named in the
// program. Without this line, `import Quillet.Kit` would fail when the QML loads.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;

// Each test builds its own window first, then looks buttons up by `objectName` and moves
// animations on with `advance`, so a fade can be inspected part of the way through.
class ButtonStyles : public quillet::test::QuickViewTest {
protected:
    // The click counters sit on the window, so tests read them as window properties. "hover" and
    // "shrink" each raise one of them, while "idle" and "press" count nothing. Tests assert the
    // result before they call `find`.
    QQuickWindow* showButtons() {
        return show(R"(
import QtQuick
import QtQuick.Controls
import Quillet.Kit
Window {
    width: 320; height: 80; visible: true; color: "#f4f4f6"
    property int hoverClicks: 0
    property int pressClicks: 0
    Row {
        x: 16; y: 28; spacing: 12
        HoverButtonStyle { objectName: "idle"; text: "Today" }
        HoverButtonStyle { objectName: "hover"; text: "Edit"; onClicked: hoverClicks++ }
        HoverButtonStyle { objectName: "press"; text: "Join" }
        PressButtonStyle {
            objectName: "shrink"; text: "Press me"
            onClicked: pressClicks++
        }
    }
})");
    }

    // The highlight is the button's `background` item, and its opacity is the measure: the tests
    // expect 0 at rest, 0.55 under the pointer and 1 while pressed. The button must exist, since
    // the result of `find` is used unchecked.
    double highlight(const char* button) const {
        return find(button)->property("background").value<QQuickItem*>()->opacity();
    }
    // QTest's mouse calls take window coordinates in whole pixels, so the item's centre is mapped
    // out of its row and rounded.
    QPoint centreOf(const char* name) const {
        QQuickItem* item = find(name);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

TEST_F(ButtonStyles, HoverButtonsAreTwentyFourHighWithSevenPointsEachSide) {
    ASSERT_TRUE(showButtons());
    QQuickItem* button = find("idle");
    EXPECT_EQ(button->height(), 24);
    EXPECT_EQ(button->property("leftPadding").toDouble(), 7);
    EXPECT_EQ(button->property("rightPadding").toDouble(), 7);
    auto* content = button->property("contentItem").value<QQuickItem*>();
    // The 14 is the two paddings of 7. Half a point of slack allows for a fractional text width.
    EXPECT_NEAR(button->width(), content->implicitWidth() + 14, 0.5);
    // No highlight at rest.
    EXPECT_EQ(highlight("idle"), 0);
}

TEST_F(ButtonStyles, HoveringFadesTheHighlightInAndPressingShowsItFull) {
    ASSERT_TRUE(showButtons());
    QTest::mouseMove(window.get(), centreOf("hover"));
    // 40 ms falls inside the fade, so the opacity must lie strictly between its two ends. An
    // instant highlight would fail here.
    advance(40);
    EXPECT_GT(highlight("hover"), 0);
    EXPECT_LT(highlight("hover"), 0.55);
    // That makes 160 ms in all, by which time the fade must have ended at the hover value.
    advance(120);
    EXPECT_DOUBLE_EQ(highlight("hover"), 0.55);
    EXPECT_EQ(highlight("idle"), 0);

    // The press shows at once, without animation.
    QTest::mouseMove(window.get(), centreOf("press"));
    // The hover fade on this button has to finish first. The press then starts from a steady 0.55,
    // which is also the value that the release must return to.
    advance(200);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centreOf("press"));
    // No time passes between the press and this check, so an animated change would still read
    // 0.55.
    EXPECT_DOUBLE_EQ(highlight("press"), 1);
    screenshot("buttons-hover-and-press");
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centreOf("press"));
    EXPECT_DOUBLE_EQ(highlight("press"), 0.55);

    // Leaving fades it out again.
    QTest::mouseMove(window.get(), QPoint(300, 5));
    // The pointer now rests above the row, which starts at y 28, so no button is hovered.
    advance(200);
    EXPECT_EQ(highlight("press"), 0);
}

TEST_F(ButtonStyles, TheTransparentPaddingTakesClicks) {
    ASSERT_TRUE(showButtons());
    QQuickItem* button = find("hover");
    // Two points in from the left edge, in the padding, near the top of the 24 pt frame.
    const QPoint edge = button->mapToScene(QPointF(2, 2)).toPoint();
    // With a left padding of 7, a point 2 in from the edge misses the label. The click counts only
    // if the padding belongs to the button.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, edge);
    EXPECT_EQ(window->property("hoverClicks").toInt(), 1);
}

TEST_F(ButtonStyles, PressedContentShrinksToNinetySixPercent) {
    ASSERT_TRUE(showButtons());
    QQuickItem* button = find("shrink");
    EXPECT_EQ(button->property("pressedScale").toDouble(), 0.96);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centreOf("shrink"));
    // This early look proves that the shrink is animated: the scale has left 1 but has not reached
    // 0.96.
    advance(30);
    EXPECT_LT(button->scale(), 1);
    EXPECT_GT(button->scale(), 0.96);
    // Together with the 30 ms already spent, a whole press duration takes the animation past its
    // end.
    advance(Motion::press().durationMs());
    EXPECT_DOUBLE_EQ(button->scale(), 0.96);
    EXPECT_EQ(button->opacity(), 1);  // it never dims with motion allowed
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centreOf("shrink"));
    advance(Motion::press().durationMs());
    EXPECT_DOUBLE_EQ(button->scale(), 1);
    EXPECT_EQ(window->property("pressClicks").toInt(), 1);
}

TEST_F(ButtonStyles, UnderReducedMotionAPressDimsInsteadOfShrinking) {
    // Set before the window is built, so the buttons are created with reduced motion already on.
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(showButtons());
    QQuickItem* button = find("shrink");
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centreOf("shrink"));
    // Twenty steps of 16 ms cover 320 ms. The scale is checked after each step, because a shrink
    // that had already sprung back would not show at the end.
    for (int i = 0; i < 20; ++i) {
        advance(16);
        ASSERT_EQ(button->scale(), 1);
    }
    EXPECT_DOUBLE_EQ(button->opacity(), 0.7);
    screenshot("buttons-press-reduced-motion");
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centreOf("shrink"));
    advance(Motion::press().durationMs());
    EXPECT_DOUBLE_EQ(button->opacity(), 1);
}

// Pressed through the accessibility tree, a button does what a click does:
// the same signals, the same check state, nothing while it is disabled. Each
// case is built twice, once clicked and once pressed, and the two logs of
// its signals must agree (and not be empty, unless it is disabled).
TEST_F(ButtonStyles, AnAccessiblePressDoesWhatAClickDoes) {
    // `what` names the case in failure messages. `acts` says whether the control must emit a
    // signal at all.
    struct Case {
        const char* what;
        const char* button;  // QML of the one control, objectName "button"
        bool acts;
    };
    const Case cases[] = {
        {"a hover button", "HoverButtonStyle { text: \"Today\" }", true},
        {"a press button", "PressButtonStyle { text: \"Join\" }", true},
        {"a disabled hover button", "HoverButtonStyle { text: \"Today\"; enabled: false }", false},
        {"a check box", "CheckBox { text: \"Show\"; Accessible.onPressAction: AccessiblePress.click(control) }", true},
        {"a checked switch",
         "Switch { text: \"On\"; checked: true; Accessible.onPressAction: AccessiblePress.click(control) }", true},
        {"a plain button", "Button { text: \"Go\"; Accessible.onPressAction: AccessiblePress.click(control) }", true},
        {"the current tab", "TabButton { text: \"General\"; checked: true; Accessible.onPressAction: AccessiblePress.click(control) }",
         true},
        {"another tab", "TabButton { text: \"About\"; Accessible.onPressAction: AccessiblePress.click(control) }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList logs[2];
        // The flag doubles as the index into `logs`: 0 holds the click, 1 the accessible press. A
        // new window is shown for each, so a check state changed by the click does not carry over
        // to the press.
        for (const bool pressed : {false, true}) {
            QByteArray control = c.button;
            // The shared properties go in before the control's last closing brace, and the leading
            // semicolon ends whatever property stood there. The id `control` is what the cases'
            // `AccessiblePress.click(control)` refers to, and `log` is the window's array.
            control.insert(control.lastIndexOf('}'),
                           "; id: control; objectName: \"button\"; width: 90; height: 26"
                           "; onClicked: log.push(\"clicked \" + checked)"
                           "; onToggled: log.push(\"toggled \" + checked) ");
            ASSERT_TRUE(show(R"(
import QtQuick
import QtQuick.Controls
import Quillet.Kit
Window {
    width: 200; height: 60; visible: true
    property var log: []
    Item { x: 20; y: 16; width: 90; height: 26; )" + control + R"( }
})"));
            QQuickItem* button = find("button");
            ASSERT_TRUE(button);
            if (pressed) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
                ASSERT_TRUE(accessible && accessible->actionInterface());
                accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            } else {
                QTest::mouseClick(window.get(), Qt::LeftButton, {},
                                  button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            }
            settle();
            logs[pressed] = window->property("log").toStringList();
            // The final check state is added in every case, so that a press which signals
            // correctly but ends in another state still differs.
            logs[pressed] << QStringLiteral("checked ") + (button->property("checked").toBool() ? "true" : "false");
        }
        EXPECT_EQ(logs[1], logs[0]) << "click: " << logs[0].join(", ").toStdString();
        // One entry is the check state itself, so a size above 1 means that a signal was logged.
        // The disabled button must stay at exactly 1.
        EXPECT_EQ(logs[0].size() > 1, c.acts) << logs[0].join(", ").toStdString();
    }
}

}  // namespace
