// The meeting pill on the offscreen platform, driven by a real controller
// over a fake model: both forms, the morph between them, the rolling minute
// count, long titles, the buttons and the hide. Screenshots go to
// /tmp/pill-shots/.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/alerts/MeetingAlertFakes.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/MotionSingleton.h"
#include "kit/QuickViewFixture.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

// The tests hand fake meetings to a real controller, show its pill in a QML window and read the
// result from items found by object name. Two separate times are at work: the fake clock decides
// which form is due, and the animation time decides how far the view has moved towards it. So a
// test first calls showPill, then moves the clock, then lets the animation run, either briefly to
// catch a change half way or for a second to let it finish. Clicks go through the window, and the
// fake model records the actions that follow.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)

namespace {

using namespace quillet;
using namespace quillet::test;
using namespace std::chrono_literals;

// Holds everything the controller is built on. The controller is declared last, so it is destroyed
// before the model, clock, defaults and feedback it was given.
class MeetingPillView : public QuickViewTest {
protected:
    // Members are built in declaration order, so dir must stay above defaults, whose file lies
    // inside it. The model starts at the clock's time, ten o'clock.
    MeetingPillView() : defaults(dir.filePath(QStringLiteral("preferences.json"))) {
        registerDefaults(defaults);
        model.setNow(time.now());
    }

    void TearDown() override {
        // The base goes first, while the controller that the QML reads through window.alert still
        // exists.
        QuickViewTest::TearDown();
        controller.reset();
    }

    // The controller over `meetings`, and the pill in a window of the alert
    // window's size.
    QQuickWindow* showPill(const QList<AgendaEvent>& meetings, bool dark = false) {
        // The meetings are in place before the controller is built, so one that starts at 10:00
        // shows without any clock step.
        model.setEvents(meetings);
        controller =
            std::make_unique<MeetingAlertController>(model, defaults, time, feedback, fakePanels(panel, alignment));
        model.controller = controller.get();
        // Keeps the model's time in step with the fake clock; it fires only when a test calls
        // runDue.
        time.every(60s, [this] { model.setNow(time.now()); });
        // The alert is a required property, so the window cannot be created without the initial
        // value passed at the end.
        return show(R"(
import QtQuick
import Quillet.App.Alerts
Window {
    id: window
    width: 480; height: 90; visible: true
    )" + (dark ? QByteArray(R"(color: "#2b2f36"; palette.window: "#1e1e20"; palette.windowText: "white")")
               : QByteArray(R"(color: "#c5cedb")")) + R"(
    required property MeetingAlertController alert
    MeetingPill { objectName: "pill"; anchors.fill: parent; alert: window.alert }
})",
                    {{QStringLiteral("alert"), QVariant::fromValue(controller.get())}});
    }

    // The alert's clock moves on by whole minutes; the view then catches up
    // with `ms` of animation.
    void minutes(int count, int ms = 1000) {
        // Moving the clock runs nothing by itself; runDue fires the timers that became due, and
        // only then is there a change for advance to animate.
        time.advance(std::chrono::minutes(count));
        time.runDue();
        advance(ms);
    }

    // The item that changes size between the forms. Callers use it without a null check, so the
    // pill must be shown first.
    QQuickItem* frame() const { return find("morphSurfaceFrame"); }

    // A later shot of the same name replaces the earlier file, so names must differ between tests.
    // The checks are EXPECT because ASSERT works only in functions that return void.
    QImage shot(const QString& name) const {
        const QString folder = QStringLiteral("/tmp/pill-shots");
        QDir().mkpath(folder);
        const QImage image = grab();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    void click(const char* name) {
        QQuickItem* item = find(name);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(item) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }

    QTemporaryDir dir;
    FakeTime time{tenOClock()};
    Defaults defaults;
    FakeModel model;
    RecordingFeedback feedback;
    FakePanel* panel = nullptr;
    std::optional<Qt::Alignment> alignment = Qt::AlignTop | Qt::AlignHCenter;
    std::unique_ptr<MeetingAlertController> controller;
};

TEST_F(MeetingPillView, GrowsIntoTheStartingFormAtTheTopCentre) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 1))}));
    // The meeting is at 10:01 and the clock at 10:00, so the pill is still at its resting size
    // with invisible glass.
    EXPECT_EQ(frame()->size(), QSizeF(56, 28));
    EXPECT_EQ(find("morphSurfaceGlass")->opacity(), 0);

    // 80 ms is early enough to catch the frame while it grows.
    minutes(1, 80);
    EXPECT_GT(frame()->width(), 56);
    shot("starting-growing");
    advance(1000);

    QQuickItem* starting = find("meetingPillStarting");
    ASSERT_TRUE(starting);
    EXPECT_EQ(value("meetingPillTitle", "text").toString(), QStringLiteral("Design review is starting"));
    EXPECT_EQ(value("meetingPillJoin", "text").toString(), QStringLiteral("Join"));
    // The settled frame takes the size its content asks for, so the test needs no fixed numbers
    // that depend on fonts.
    EXPECT_EQ(frame()->size(), QSizeF(starting->implicitWidth(), starting->implicitHeight()));
    EXPECT_EQ(frame()->y(), 0);
    EXPECT_DOUBLE_EQ(frame()->x(), (480 - frame()->width()) / 2);
    EXPECT_FALSE(find("meetingPillLate"));
    const QImage image = shot("starting");
    // The pill is there: ink inside it, none in the window's corners.
    const QRect pill = frame()->mapRectToScene(QRectF(QPointF(), frame()->size())).toRect();
    // The comparison patch covers x 0 to 20 and y 60 to 80, to the lower left of a pill that sits
    // at the top centre.
    EXPECT_GT(ink(image, pill), ink(image, QRect(0, 60, 20, 20)));
}

TEST_F(MeetingPillView, TheCloseButtonIsNamedDismissForAssistiveTechnology) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Standup"), QTime(10, 0))}));
    advance(1000);
    QQuickItem* close = find("meetingPillClose");
    ASSERT_TRUE(close);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Dismiss"));
}

TEST_F(MeetingPillView, MorphsIntoTheLateFormAndRollsTheMinutes) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 0))}));
    advance(1000);
    const QSizeF startingSize = frame()->size();

    // At 10:02 a meeting of 10:00 is two minutes late, which brings the late form.
    minutes(2, 120);
    shot("late-morphing");
    advance(1000);
    QQuickItem* late = find("meetingPillLate");
    ASSERT_TRUE(late);
    EXPECT_FALSE(find("meetingPillStarting"));  // left and gone
    EXPECT_EQ(frame()->size(), QSizeF(late->implicitWidth(), late->implicitHeight()));
    EXPECT_NE(frame()->size(), startingSize);
    EXPECT_EQ(value("meetingPillCountNumber", "text").toString(), QStringLiteral("2"));
    EXPECT_EQ(value("meetingPillSubtitle", "text").toString(), QStringLiteral("Design review · Zoom"));
    EXPECT_EQ(value("meetingPillJoin", "text").toString(), QStringLiteral("Join"));
    EXPECT_EQ(value("meetingPillDismiss", "text").toString(), QStringLiteral("Dismiss"));
    shot("late");

    // A new minute: the same pill, only the number rolls (the standard
    // spring runs for about half a second).
    QQuickItem* count = find("meetingPillCount");
    minutes(1, 100);
    // The same pointer shows that the late form was kept and not built anew.
    EXPECT_EQ(find("meetingPillLate"), late);
    EXPECT_EQ(value("meetingPillCountNumber", "text").toString(), QStringLiteral("3"));
    // The text is already 3 while the roll is still under way.
    EXPECT_GT(count->property("progress").toDouble(), 0);
    EXPECT_LT(count->property("progress").toDouble(), 1);
    shot("late-rolling");
    advance(600);
    EXPECT_EQ(count->property("progress").toDouble(), 1);
    shot("late-3");
}

TEST_F(MeetingPillView, UnderReducedMotionTheMinutesChangeInAShortEase) {
    // Set before the pill is shown, so that its first appearance runs under reduced motion too.
    MotionSingleton::instance()->setReducedMotion(true);
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 0))}));
    minutes(2);
    QQuickItem* count = find("meetingPillCount");
    ASSERT_TRUE(count);
    minutes(1, 100);
    EXPECT_LT(count->property("progress").toDouble(), 1);
    EXPECT_EQ(find("meetingPillCountNumber")->y(), 0);  // a fade, no slide
    // 164 ms in all, far less than the standard spring needs.
    advance(64);
    EXPECT_EQ(count->property("progress").toDouble(), 1);
}

TEST_F(MeetingPillView, LongTitlesAreCutOnOneLine) {
    const QString title = QStringLiteral("Quarterly planning with the whole product group and guests from sales");
    AgendaEvent meeting = meetingAt(title, QTime(10, 0));
    ASSERT_TRUE(showPill({meeting}));
    advance(1000);
    QQuickItem* text = find("meetingPillTitle");
    ASSERT_TRUE(text);
    // The title stops at 260 wide, and the subtitle of the late form at 220.
    EXPECT_EQ(text->width(), 260);
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    shot("starting-long-title");

    minutes(2);
    QQuickItem* subtitle = find("meetingPillSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->width(), 220);
    EXPECT_TRUE(subtitle->property("truncated").toBool());
    shot("late-long-title");
}

TEST_F(MeetingPillView, UserTextIsNeverMarkup) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("<b>Bold</b> &amp; <img src=x>"), QTime(10, 0))}));
    advance(1000);
    // The text property returns its source even when it is drawn as markup, so the format has to
    // be checked as well.
    EXPECT_EQ(value("meetingPillTitle", "textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_EQ(value("meetingPillTitle", "text").toString(), QStringLiteral("<b>Bold</b> &amp; <img src=x> is starting"));
    minutes(2);
    EXPECT_EQ(value("meetingPillSubtitle", "textFormat").toInt(), 0);
}

TEST_F(MeetingPillView, ALateMeetingWithoutALinkShowsTheTitleAloneAndCannotBeJoined) {
    // The store lists only meetings with a link; the pill copes with one
    // without all the same.
    model.listsLinklessEvents = true;
    // Three minutes before the clock's 10:00, so the late form comes first, with a count of 3.
    AgendaEvent meeting = meetingAt(QStringLiteral("Hallway sync"), QTime(9, 57));
    meeting.mutableDetails().meetingLink.reset();
    ASSERT_TRUE(showPill({meeting}));
    advance(1000);
    EXPECT_EQ(value("meetingPillSubtitle", "text").toString(), QStringLiteral("Hallway sync"));
    EXPECT_EQ(value("meetingPillCountNumber", "text").toString(), QStringLiteral("3"));
    shot("late-no-link");
    click("meetingPillJoin");
    // The click leaves no action behind, and the pill stays up for the same meeting.
    EXPECT_TRUE(model.actions.isEmpty());
    EXPECT_FALSE(controller->pillId().isNull());
}

TEST_F(MeetingPillView, JoinActsAndThePillShrinksAwayThenTheWindowGoes) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Standup"), QTime(10, 0))}));
    advance(1000);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->visible);

    click("meetingPillJoin");
    // The order matters here: the meeting is marked before the panel closes and the link opens.
    EXPECT_EQ(model.actions, (QStringList{QStringLiteral("mark Standup"), QStringLiteral("dismiss panel"),
                                          QStringLiteral("open https://zoom.us/j/123456")}));
    // Runs what is due at the present time, without moving the clock, before the pill's id is
    // read.
    time.runDue();
    EXPECT_TRUE(controller->pillId().isNull());
    advance(100);
    EXPECT_LT(frame()->width(), 200);
    EXPECT_TRUE(panel->visible);  // until the hide has finished
    shot("hiding");
    advance(1000);
    // Back at the resting size, and the panel was taken away exactly once.
    EXPECT_EQ(frame()->size(), QSizeF(56, 28));
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->orderedOut, 1);
}

TEST_F(MeetingPillView, CloseAndDismissMarkTheMeetingHandled) {
    const AgendaEvent first = meetingAt(QStringLiteral("First"), QTime(10, 0), 60);
    ASSERT_TRUE(showPill({first}));
    advance(1000);
    click("meetingPillClose");
    EXPECT_EQ(model.actions, QStringList{QStringLiteral("mark First")});

    const AgendaEvent second = meetingAt(QStringLiteral("Second"), QTime(9, 57));
    // First is still listed but already marked. It would show the starting form at 10:00, so the
    // late form below proves that Second, from 9:57, took its place.
    model.setEvents({first, second});
    time.runDue();
    advance(1000);
    ASSERT_TRUE(find("meetingPillLate"));
    click("meetingPillDismiss");
    // The record is not cleared between the clicks, so it holds both marks.
    EXPECT_EQ(model.actions, (QStringList{QStringLiteral("mark First"), QStringLiteral("mark Second")}));
}

TEST_F(MeetingPillView, ClampedAtTheRightThePillHugsTheRightSide) {
    // Set before showPill, which passes it on to the fake panels.
    alignment = Qt::AlignTop | Qt::AlignRight;
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 1))}));
    minutes(1);
    EXPECT_EQ(frame()->x() + frame()->width(), 480);
    EXPECT_EQ(frame()->y(), 0);
    shot("starting-right");
}

TEST_F(MeetingPillView, UnderABottomPanelThePillSitsAtTheBottom) {
    alignment = Qt::AlignBottom | Qt::AlignHCenter;
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 1))}));
    // 10:03 is two minutes after the start, so this checks the late form.
    minutes(3);
    // The window is 90 high, so the pill's lower edge meets the window's.
    EXPECT_EQ(frame()->y() + frame()->height(), 90);
    shot("late-bottom");
}

TEST_F(MeetingPillView, ReadsOnADarkDesktop) {
    ASSERT_TRUE(showPill({meetingAt(QStringLiteral("Design review"), QTime(10, 0))}, true));
    advance(1000);
    // The test sets only the window's colours and palette; the pill reports dark mode without
    // being told directly.
    EXPECT_TRUE(find<QObject>("pill")->property("darkMode").toBool());
    shot("starting-dark");
    minutes(2);
    shot("late-dark");
}

}  // namespace
