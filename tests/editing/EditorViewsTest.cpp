// The editor frame and the chips on the offscreen platform: the header in
// each state of its editor, the keys (Escape, Ctrl+Return, Ctrl+O) and what
// a pending question and a running save allow; the day chip's month and the
// time chip's list by mouse and keyboard, with Escape closing a popover
// before any window shortcut sees it. Screenshots go to /tmp/kit-shots/.

#include "ScriptedEditor.h"
#include "calendar/QtPrinters.h"
#include "kit/QuickViewFixture.h"

#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins have to be named in the program, or the linker may drop them and
// the imports in the QML strings below fail. The macro belongs at global scope, hence its place
// before the namespace.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)

namespace quillet::test {
namespace {

// A time in March 2026 in a fixed zone, so results do not depend on the machine's own zone. Berlin
// goes over to summer time on 29 March, which the step into April below crosses.
QDateTime berlin(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

// Drives a real window with synthetic input, so focus, shortcuts and popovers all take part. The
// helpers use the fixture's current window, so showActive() must come first. Each key or click
// then advances by 400 to let its effects play out before the next check.
class EditorViewsTest : public QuickViewTest {
protected:
    // Qt Quick shortcuts and keyboard focus work only in an active window, so this waits for
    // activation and not just for the window to appear. It returns null if the QML did not show,
    // which callers assert on.
    QQuickWindow* showActive(const QByteArray& qml, const QVariantMap& initial = {}) {
        QQuickWindow* w = show(qml, initial);
        if (!w) return nullptr;
        w->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        return w;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        advance(400);
    }
    // The item's centre is mapped to scene coordinates because the click goes to the window. A
    // missing item ends only this helper: the failure is recorded, but the calling test runs on.
    void click(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        advance(400);
    }
    // Opacity is checked besides visibility because a faded-out item can still be visible to Qt.
    // Only the item's own opacity counts here, not that of its parents.
    bool shown(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible() && item->opacity() > 0.01;
    }
    // Looked up as a QObject because Qt Quick's Popup does not derive from QQuickItem.
    bool popupOpen(const char* name) const {
        QObject* popup = find<QObject>(name);
        return popup && popup->property("visible").toBool();
    }
    QDateTime windowDate(const char* property) const { return window->property(property).toDateTime(); }
};

// The editor comes in as an initial property, so the bindings see it from the start. The scrolling
// test swaps the Text line for a Repeater by exact match; if that line changes here, the
// replacement there must change too, or it silently does nothing and the form stays short.
const QByteArray kFrame = R"(
import QtQuick
import Quillet.Kit
import Quillet.Editing
Window {
    id: root
    width: 360; height: 420
    color: palette.window
    property QtObject editor
    property int escapes: 0
    EditorScaffold {
        objectName: "scaffold"
        anchors.fill: parent
        editor: root.editor
        colors: QuickEntryColors { text: root.palette.windowText; window: root.palette.window }
        Text { objectName: "formText"; text: "The form"; font.pixelSize: 17 }
    }
}
)";

TEST_F(EditorViewsTest, TheHeaderShowsTheEditorsState) {
    ScriptedEditor editor;
    ASSERT_TRUE(showActive(kFrame, {{"editor", QVariant::fromValue<QObject*>(&editor)}}));
    struct Case {
        const char* state;
        bool changed, canSave, saving;
        const char* back;
        bool chevron, done, doneEnabled, showInAppEnabled, formEnabled;
    };
    const Case cases[] = {
        {"unchanged", false, true, false, "Today", true, false, false, true, true},
        {"changed", true, true, false, "Cancel", false, true, true, true, true},
        {"cannot-save", true, false, false, "Cancel", false, true, false, true, true},
        {"saving", true, true, true, "Cancel", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // One window serves all the rows, so this also checks that the bindings follow a live
        // change of state and not just the first values.
        editor.setState(c.changed, c.canSave, c.saving);
        advance(400);
        EXPECT_EQ(find<QObject>("backButton")->property("title").toString(), QString::fromLatin1(c.back));
        EXPECT_EQ(find<QObject>("backButton")->property("showsChevron").toBool(), c.chevron);
        EXPECT_EQ(shown("doneButton"), c.done);
        // In the unchanged row the hidden button is disabled, although header() reports Done as
        // enabled for the same state.
        EXPECT_EQ(find("doneButton")->isEnabled(), c.doneEnabled);
        EXPECT_EQ(find("showInAppButton")->isEnabled(), c.showInAppEnabled);
        EXPECT_EQ(find("editorForm")->isEnabled(), c.formEnabled);
        EXPECT_EQ(find("deleteButton")->isEnabled(), c.formEnabled);
        screenshot(QStringLiteral("editor-header-") + QString::fromLatin1(c.state));
    }
}

TEST_F(EditorViewsTest, KeysReachTheEditorOnlyAsItsStateAllows) {
    ScriptedEditor editor;
    ASSERT_TRUE(showActive(kFrame, {{"editor", QVariant::fromValue<QObject*>(&editor)}}));
    // Changed but not saveable: the Done button is disabled here, yet the shortcut still gets
    // through.
    editor.setState(true, false, false);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(editor.calls, QStringList{"done"}) << "Ctrl+Return reaches an editor that cannot save: it decides";
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(editor.calls, (QStringList{"done", "showInApp"}));

    editor.calls.clear();
    editor.setSaving(true);
    key(Qt::Key_Return, Qt::ControlModifier);
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(editor.calls.isEmpty()) << "not while saving";
    key(Qt::Key_Escape);
    EXPECT_EQ(editor.calls, QStringList{"cancel"}) << "Escape still leaves";

    // A pending question: the first Escape only dismisses it.
    editor.calls.clear();
    editor.setSaving(false);
    click("deleteButton");
    ASSERT_TRUE(editor.question().isPending());
    // More time than click() allows, so that the bar has finished sliding in before it is checked
    // and captured.
    advance(600);
    EXPECT_TRUE(shown("questionBar"));
    EXPECT_FALSE(find("editorForm")->isEnabled());
    screenshot(QStringLiteral("editor-question"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor.question().isPending());
    EXPECT_TRUE(editor.calls.isEmpty());
    advance(600);
    EXPECT_FALSE(shown("questionBar"));
    key(Qt::Key_Escape);
    EXPECT_EQ(editor.calls, QStringList{"cancel"});

    // An answer arrives after the question is gone.
    editor.calls.clear();
    click("deleteButton");
    advance(600);
    // Answer buttons are found by their visible text, so rewording an answer also changes the name
    // used here.
    click("answer-All Future Events");
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("answer %1 pending=0").arg(int(EditAnswer::deleteFutureEvents))});
}

TEST_F(EditorViewsTest, TheQuestionSlidesInFromTheFootOrFadesUnderReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // The setting belongs to a singleton, not to a window, so it is set in both rounds and
        // before the window is made.
        MotionSingleton::instance()->setReducedMotion(reduced);
        ScriptedEditor editor;
        ASSERT_TRUE(showActive(kFrame, {{"editor", QVariant::fromValue<QObject*>(&editor)}}));
        editor.requestDelete();
        // Long enough for the animation to start and short enough to catch it under way: the
        // opacity must lie strictly between 0 and 1.
        advance(48);
        QQuickItem* slide = find("questionSlide");
        ASSERT_TRUE(slide);
        // y grows downwards, so a positive offset places the bar below its resting position.
        const double dy = slide->property("offsetY").toDouble();
        const double opacity = slide->property("contentOpacity").toDouble();
        EXPECT_GT(opacity, 0.0);
        EXPECT_LT(opacity, 1.0) << "on its way in";
        if (reduced)
            EXPECT_EQ(dy, 0.0) << "a fade alone";
        else
            EXPECT_GT(dy, 0.0) << "from below";
        advance(600);
        EXPECT_EQ(slide->property("offsetY").toDouble(), 0.0);
        EXPECT_EQ(slide->property("contentOpacity").toDouble(), 1.0);
        // Closes the window while this round's editor still exists, since the editor is destroyed
        // at the end of the loop body. The next round then builds a new window under the other
        // setting.
        window.reset();
    }
}

TEST_F(EditorViewsTest, AScrolledFormFadesOutUnderTheHeader) {
    ScriptedEditor editor;
    // Thirty lines make the form taller than the window's 420 points, so there is something to
    // scroll.
    const QByteArray tall = QByteArray(kFrame).replace(
        R"(Text { objectName: "formText"; text: "The form"; font.pixelSize: 17 })",
        R"(Repeater { model: 30; Text { objectName: "line-" + index; text: "Lorem ipsum"; font.pixelSize: 17 } })");
    ASSERT_TRUE(showActive(tall, {{"editor", QVariant::fromValue<QObject*>(&editor)}}));
    QQuickItem* form = find("editorForm");
    ASSERT_TRUE(form);
    EXPECT_FALSE(find("formFade")->isVisible()) << "nothing fades at rest";
    // Line 3 half under the top edge; line 6 wholly shown.
    QQuickItem* third = find("line-3");
    QQuickItem* sixth = find("line-6");
    ASSERT_TRUE(third && sixth);
    const qreal contentY = third->mapToItem(form->property("contentItem").value<QQuickItem*>(), QPointF()).y() + 8;
    form->setProperty("contentY", contentY);
    advance(100);
    EXPECT_TRUE(find("formFade")->isVisible());
    const QImage scrolled = screenshot(QStringLiteral("editor-form-scrolled"));
    const int top = int(form->mapToScene(QPointF()).y());
    // The same rows of the two lines' letters: 8 to 13 points into a line.
    const QRect underTheEdge(18, top, 120, 5);
    const QRect shown(18, int(sixth->mapToScene(QPointF(0, 8)).y()), 120, 5);
    // A strip of the same size to the right of the text gives the reading of the bare window,
    // which is subtracted from both lines so that only the letters count.
    const double background = ink(scrolled, QRect(200, top, 120, 5));
    EXPECT_GT(ink(scrolled, shown) - background, 20.0) << "the shown line has ink";
    EXPECT_LT(ink(scrolled, underTheEdge) - background, (ink(scrolled, shown) - background) / 3)
        << "the line under the edge has faded";
}

TEST_F(EditorViewsTest, AFailureShowsOneRedLineUnderTheHeader) {
    ScriptedEditor editor;
    ASSERT_TRUE(showActive(kFrame, {{"editor", QVariant::fromValue<QObject*>(&editor)}}));
    EXPECT_FALSE(shown("errorLine"));
    // Measured before the failure, because the check below is about how far the form moves and not
    // about a fixed position.
    const qreal formTop = find("editorForm")->mapToScene(QPointF()).y();
    editor.fail(QString::fromUtf8("Couldn\u2019t save the reminder. It has been deleted or changed elsewhere."));
    advance(100);
    EXPECT_TRUE(shown("errorLine"));
    EXPECT_GT(find("editorForm")->mapToScene(QPointF()).y(), formTop) << "the form moves down under it";
    screenshot(QStringLiteral("editor-error"));
}

// now is passed in, so the calendar does not depend on the real date. onPicked writes the day back
// to date, as an owner of the chip has to, so the next opening starts from the new value. The
// Shortcut counts each Escape that gets as far as the window. Tests that leave earliest unset have
// no lower limit.
const QByteArray kDayChip = R"(
import QtQuick
import Quillet.Kit
import Quillet.Editing
Window {
    id: root
    width: 300; height: 320
    color: palette.window
    property var date
    property var earliest
    property var now
    property var picked
    property int picks: 0
    property int escapes: 0
    Shortcut { sequence: StandardKey.Cancel; onActivated: root.escapes++ }
    DayChip {
        objectName: "chip"
        x: 60; y: 10
        date: root.date
        earliest: root.earliest
        now: root.now
        colors: QuickEntryColors { text: root.palette.windowText; window: root.palette.window }
        onPicked: (d) => { root.picked = d; root.picks++; root.date = d }
    }
}
)";

TEST_F(EditorViewsTest, TheDayChipPicksByMouseAndByKeys) {
    ASSERT_TRUE(showActive(kDayChip, {{"date", berlin(10, 14, 35, 20)}, {"now", berlin(10, 10)}}));
    EXPECT_EQ(find<QObject>("chip")->property("text").toString(), QStringLiteral("Tue, Mar 10"));
    click("chip");
    ASSERT_TRUE(popupOpen("dayPopover"));
    EXPECT_TRUE(find("chip")->property("isActive").toBool());
    EXPECT_EQ(find<QObject>("monthTitle")->property("text").toString(), QStringLiteral("March 2026"));
    screenshot(QStringLiteral("day-chip-open"));

    // Two days on and Return: 12 March at the same hour and minute.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_FALSE(popupOpen("dayPopover"));
    // The chip was given 14:35:20 and the pick is 14:35:00: hour and minute carry over, the
    // seconds do not.
    EXPECT_EQ(windowDate("picked"), berlin(12, 14, 35));
    EXPECT_TRUE(find("chip")->hasActiveFocus()) << "the keyboard comes back to the chip";

    // Space opens it again; Page Down turns to April; a click picks there.
    key(Qt::Key_Space);
    ASSERT_TRUE(popupOpen("dayPopover"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(find<QObject>("monthTitle")->property("text").toString(), QStringLiteral("April 2026"));
    // Cells count from 0 and weeks begin on Sunday, so cell 0 is 29 March and cell 10 is 8 April.
    click("day-10");  // April begins on a Wednesday: the eleventh cell is the 8th
    // The wall-clock time stays 14:35 although the UTC offset has changed from one hour to two.
    EXPECT_EQ(windowDate("picked"), QDateTime(QDate(2026, 4, 8), QTime(14, 35), QTimeZone("Europe/Berlin")));
    // Opening the popover, moving the highlight and turning the month are not picks; only Return
    // and the click are.
    EXPECT_EQ(window->property("picks").toInt(), 2);
}

TEST_F(EditorViewsTest, EscapeClosesThePopoverBeforeAnyWindowShortcut) {
    ASSERT_TRUE(showActive(kDayChip, {{"date", berlin(10, 14)}, {"now", berlin(10, 10)}}));
    click("chip");
    ASSERT_TRUE(popupOpen("dayPopover"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("dayPopover"));
    // The popover uses up the first Escape. If it also reached the window, one press would close
    // the popover and leave the editor.
    EXPECT_EQ(window->property("escapes").toInt(), 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(window->property("escapes").toInt(), 1);
    EXPECT_EQ(window->property("picks").toInt(), 0);
}

TEST_F(EditorViewsTest, DaysBeforeTheEarliestCannotBePicked) {
    // The earliest moment is 15:00, an hour later than the chip's own 14:00 on the same day. The
    // limit therefore has to compare days: 10 March stays open to picking and keeps 14:00.
    ASSERT_TRUE(showActive(kDayChip, {{"date", berlin(10, 14)}, {"now", berlin(10, 10)}, {"earliest", berlin(10, 15)}}));
    click("chip");
    // 1 March 2026 is a Sunday and fills cell 0, so cell 8 is the 9th.
    click("day-8");  // 9 March
    EXPECT_TRUE(popupOpen("dayPopover"));
    EXPECT_EQ(window->property("picks").toInt(), 0);
    // The highlight may move onto a day that is too early; it is Return that is refused there. The
    // Right key below then leads back to the 10th.
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(window->property("picks").toInt(), 0) << "Return on 9 March does nothing";
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(windowDate("picked"), berlin(10, 14)) << "the earliest day itself can be picked";
}

// Picking a row and typing in the field arrive as separate signals, counted apart in picks and
// edits. Both write the value back to date, so the chip and its field go on from the new time.
const QByteArray kTimeChip = R"(
import QtQuick
import Quillet.Kit
import Quillet.Editing
Window {
    id: root
    width: 300; height: 320
    color: palette.window
    property var date
    property var durationFrom
    property var picked
    property int picks: 0
    property int edits: 0
    TimeChip {
        objectName: "chip"
        x: 60; y: 10
        date: root.date
        durationFrom: root.durationFrom
        colors: QuickEntryColors { text: root.palette.windowText; window: root.palette.window }
        onPicked: (d) => { root.picked = d; root.picks++; root.date = d }
        onEdited: (d) => { root.edits++; root.date = d }
    }
}
)";

TEST_F(EditorViewsTest, TheTimeChipOpensOnTheNearestQuarterAndPicksByKeys) {
    ASSERT_TRUE(showActive(kTimeChip, {{"date", berlin(10, 10, 7)}}));
    // The space before AM is U+202F, a narrow no-break space; an ordinary space would not match.
    EXPECT_EQ(find<QObject>("chip")->property("text").toString(), QString::fromUtf8("10:07\u202FAM"));
    click("chip");
    ASSERT_TRUE(popupOpen("timePopover"));
    EXPECT_EQ(find<QObject>("timePopover")->property("width").toInt(), 120);
    QQuickItem* list = find("timeList");
    ASSERT_TRUE(list);
    // One row per quarter hour: 24 times 4.
    EXPECT_EQ(list->property("count").toInt(), 96);
    // 10:00 (row 40) stands in the middle of the 200-point list.
    QQuickItem* ten = find("timeRow-40");
    ASSERT_TRUE(ten);
    const qreal middle = ten->mapToItem(list, QPointF(0, ten->height() / 2)).y();
    EXPECT_NEAR(middle, 100, 13);
    // Passes both when no checkmark exists and when one exists but is hidden.
    EXPECT_FALSE(find("checkmark") && find("checkmark")->isVisible()) << "10:07 is on no row";
    screenshot(QStringLiteral("time-chip-open"));

    // Down moves from row 40 to row 41, which is 10:15. The step starts from the nearest quarter,
    // not from 10:07.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(popupOpen("timePopover"));
    EXPECT_EQ(windowDate("picked"), berlin(10, 10, 15));
    EXPECT_EQ(find<QObject>("chip")->property("text").toString(), QString::fromUtf8("10:15\u202FAM"));
}

TEST_F(EditorViewsTest, TheTimeFieldWritesAsItIsTypedAndThePopoverStays) {
    ASSERT_TRUE(showActive(kTimeChip, {{"date", berlin(10, 10, 15)}}));
    click("chip");
    ASSERT_TRUE(popupOpen("timePopover"));
    // Shift+Tab goes back from the list, which has the keyboard on opening, to the field.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(find("timeField")->hasActiveFocus());
    // A single 1 may still become 10, 11 or 12, so nothing is written yet. The second 1 completes
    // the hour and writes 11:15, keeping the minutes.
    key(Qt::Key_1);
    EXPECT_EQ(window->property("edits").toInt(), 0) << "no 1:15 on the way to 11:15";
    key(Qt::Key_1);
    EXPECT_EQ(window->property("edits").toInt(), 1);
    EXPECT_EQ(windowDate("date"), berlin(10, 11, 15));
    // No Tab is needed: once the hour is complete, the digits go to the minutes.
    key(Qt::Key_3);
    key(Qt::Key_0);
    EXPECT_EQ(windowDate("date"), berlin(10, 11, 30));
    EXPECT_TRUE(popupOpen("timePopover"));
    // After two minute digits the day period is the active part, so Up turns 11:30 in the morning
    // into 23:30 on the same day.
    key(Qt::Key_Up);  // the day period: afternoon
    EXPECT_EQ(windowDate("date"), berlin(10, 23, 30));
    screenshot(QStringLiteral("time-field-typed"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("timePopover"));
    // Typed times count as edits alone, and closing with Escape does not turn the last one into a
    // pick.
    EXPECT_EQ(window->property("picks").toInt(), 0);
}

TEST_F(EditorViewsTest, TheEndTimeChipCaptionsItsRowsAndIsWider) {
    // With durationFrom set, the rows are counted from the start time and not from midnight, and
    // the popover widens from 120 to 170 to hold the captions.
    ASSERT_TRUE(showActive(kTimeChip, {{"date", berlin(10, 15)}, {"durationFrom", berlin(10, 14, 10, 20)}}));
    click("chip");
    EXPECT_EQ(find<QObject>("timePopover")->property("width").toInt(), 170);
    EXPECT_EQ(find("timeList")->property("count").toInt(), 96);
    screenshot(QStringLiteral("time-chip-end"));
    click("timeRow-1");
    // 14:10:20 plus 30 minutes is 14:40:20. The row is not rounded to a quarter of the clock, and
    // the start's seconds are kept so that the duration is exactly what the caption says.
    EXPECT_EQ(windowDate("picked"), berlin(10, 14, 40, 20)) << "the row captioned 30m";
}

}  // namespace
}  // namespace quillet::test
