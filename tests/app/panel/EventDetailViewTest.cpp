// The event detail in the panel, on the offscreen platform over a real store
// folder: an invitation (tests/fixtures/detail/invitation.ics) opens by a
// click on its row into its detail; its sections show or stay away with
// what the event has; its keys; Show in Calendar with and without a
// calendar application; its web link and the links of its notes, of which
// a javascript: anchor opens nothing; and screenshots, light and dark, in
// /tmp/panel-shots/.

#include "app/model/AppEditorHost.h"
#include "app/panel/PanelViewFixture.h"
#include "editing/EventDetailModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QtQml/qqmlextensionplugin.h>

// The panel's QML imports these modules by name at run time, so nothing else in this file would
// make a static link keep them.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using RouteKind = AppModel::Route::Kind;

// Writes a time in iCalendar's UTC form, so the file needs no time zone definition. Berlin is one
// hour ahead in early March: 10 March 2026 10:30 becomes 20260310T093000Z.
QByteArray stamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// Fills the store folder with two events, then drives the detail screen by pointer and keyboard.
// Requests to close the panel are recorded in `calls`, while opened addresses and alert sounds are
// read from the base fixture's `opened` and `beeps`.
class EventDetailViewTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        // Tuesday 10 March 2026, 10:00 in Berlin: the invitation runs from
        // 10:30 to 11:30; "Focus time" is a bare event that someone else
        // organises.
        QFile fixture(QStringLiteral(QUILLET_FIXTURES_DIR "/detail/invitation.ics"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its invitation.
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        QByteArray ics = fixture.readAll();
        // The times are filled in here because the tests rely on their distance from the fixture's
        // 10:00. Each replace covers every occurrence of its placeholder.
        ics.replace("@START@", stamp(berlin(2026, 3, 10, 10, 30)))
            .replace("@END@", stamp(berlin(2026, 3, 10, 11, 30)))
            .replace("@STAMP@", stamp(berlin(2026, 3, 1, 10)));
        QFile invite(folder.root() + QLatin1Char('/') + work + QStringLiteral("/invite.ics"));
        ASSERT_TRUE(invite.open(QIODevice::WriteOnly));
        invite.write(ics);
        // Closing flushes the file, so the model made below reads all of it.
        invite.close();
        // This colour comes back as the Join button's tint in the first test.
        folder.setColor(work, "#1a73e8\n");
        // The organiser is someone else, which makes the event read-only. The added property ends
        // in CRLF, as iCalendar lines do.
        folder.writeEvent(work, {"focus", "Focus time", berlin(2026, 3, 10, 14), berlin(2026, 3, 10, 15), false,
                                 "ORGANIZER;CN=Bea Boss:mailto:bea@example.com\r\n"});
        // Made after both events are in the folder, so they are there from the model's first load.
        makeModel();
        // Only records the request. The panel stays up, so a test can go on in the same window
        // after a dismissal.
        model->setDismissPanel([this] { calls << QStringLiteral("dismiss"); });
    }
    void TearDown() override {
        // Checked before the base's teardown, so a warning raised during the test fails it, while
        // those from tearing down are not looked at.
        EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
        PanelViewTest::TearDown();
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // `at` is in the item's own coordinates, and a negative x stands for the centre, so a given
    // point needs x of 0 or more. The assertion for a missing item leaves only this helper; the
    // calling test runs on.
    void click(QQuickItem* item, QPointF at = {-1, -1}) {
        ASSERT_TRUE(item);
        const QPoint point = at.x() < 0 ? centreOf(item) : item->mapToScene(at).toPoint();
        QTest::mouseClick(panel.get(), Qt::LeftButton, {}, point);
        // Lets the screen change or animation that the click started run before the caller looks.
        advance(400);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel.get(), Qt::Key(key), modifiers);
        advance(400);
    }
    // A press of `key` as the keyboard repeats it while held down.
    void repeatedPress(int key) {
        // The last argument marks the press as an auto-repeat, which tells it from a fresh one.
        // sendEvent delivers before it returns, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"), true);
        QGuiApplication::sendEvent(panel.get(), &press);
        advance(50);
    }
    // Looks only inside the detail screen, so an item of the same name elsewhere in the panel is
    // not picked up. Null when the detail has no such item.
    QQuickItem* detailItem(const char* name) const { return find(name, "eventDetail"); }
    bool showsInDetail(const char* name) const {
        QQuickItem* item = detailItem(name);
        // An item can be visible to Qt Quick and yet faded out, so the opacity counts too. A
        // missing item counts as not shown.
        return item && item->isVisible() && item->opacity() > 0.01;
    }
    EventDetailModel* detail() const { return model->editorHost().eventDetail(); }
    // Opens the event titled `title` by a click on its agenda row.
    void openByClick(const QString& title) {
        // Needs the agenda on screen, since the row is looked up there. From another screen a test
        // has to go back first.
        QQuickItem* item = row(idOf(title));
        ASSERT_TRUE(item) << title.toStdString();
        click(item, QPointF(item->width() / 2, item->height() / 2));
        advance(600);
        // The checks run from the route to the model to its title, so a failure tells whether
        // nothing opened or the wrong event did.
        ASSERT_EQ(model->route().kind(), RouteKind::detail);
        ASSERT_TRUE(detail());
        ASSERT_EQ(detail()->title(), title);
    }
    // Whether the detail screen, or something inside it, holds the keyboard.
    bool detailHasKeyboard() const {
        // Walks up from the focused item, since the keyboard may be with a control deep inside the
        // screen. With nothing focused the loop does not run and the answer is false.
        QQuickItem* screen = find("eventDetail");
        for (QQuickItem* item = panel->activeFocusItem(); item; item = item->parentItem())
            if (item == screen) return true;
        return false;
    }
    // The point of the notes' text at `text`'s middle.
    QPointF notesPoint(const QString& text) {
        QQuickItem* notes = detailItem("notesText");
        EXPECT_TRUE(notes);
        // The ASSERT macros need a function that returns nothing, so a missing item is reported
        // above and left here by hand.
        if (!notes) return {};
        const QString shown = notes->property("text").toString();
        // Takes the first occurrence, so `text` should be distinct within the notes.
        const int at = int(shown.indexOf(text));
        EXPECT_GE(at, 0) << text.toStdString() << " in " << shown.toStdString();
        QRectF rect;
        // Asks the text item where the middle character sits: "the review doc" has 14 characters,
        // so the position is 7 past its start. The point is in the item's coordinates, as click
        // expects.
        QMetaObject::invokeMethod(notes, "positionToRectangle", Q_RETURN_ARG(QRectF, rect),
                                  Q_ARG(int, at + int(text.size()) / 2));
        return {rect.center().x(), rect.center().y()};
    }
    // Lets the fake opener's completions run.
    void runCompletions() {
        // Completions wait on the test's clock, so a millisecond there runs them; the advance
        // after it lets the panel react.
        time.advance(std::chrono::milliseconds(1));
        advance(50);
    }

    QStringList calls;
};

TEST_F(EventDetailViewTest, AnInvitationOpensByClickIntoItsDetailWithEverySection) {
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    EXPECT_FALSE(detail()->canEdit()) << "someone else organises it";
    EXPECT_FALSE(showsInDetail("editButton"));
    EXPECT_TRUE(showsInDetail("showInCalendarButton"));
    EXPECT_EQ(detailItem("backButton")->property("title").toString(), QStringLiteral("Today"));
    EXPECT_EQ(detailItem("detailTitle")->property("text").toString(), QStringLiteral("Roadmap review"));
    EXPECT_EQ(detailItem("calendarTitle")->property("text").toString(), QStringLiteral("Work"));
    EXPECT_EQ(detailItem("dateLine")->property("text").toString(), QStringLiteral("Tuesday, March 10, 2026"));
    // The invitation starts at 10:30 and the clock stands at 10:00. Only the ending is compared,
    // which leaves the format of the times before it open.
    EXPECT_TRUE(detailItem("timeLine")->property("text").toString().endsWith(QStringLiteral("in 30 minutes")))
        << detailItem("timeLine")->property("text").toString().toStdString();

    EXPECT_TRUE(showsInDetail("joinMeeting"));
    EXPECT_EQ(detailItem("joinButton")->property("text").toString(), QStringLiteral("Join Google Meet"));
    EXPECT_EQ(detailItem("joinButton")->property("tint").value<QColor>(), QColor(0x1a, 0x73, 0xe8))
        << "tinted with the calendar's colour";
    EXPECT_EQ(detailItem("meetingAddress")->property("text").toString(),
              QStringLiteral("https://meet.google.com/abc-defg-hij"));
    EXPECT_TRUE(showsInDetail("locationRow"));
    EXPECT_EQ(detailItem("locationLink")->property("text").toString(), QStringLiteral("Room 4.12"));
    EXPECT_TRUE(showsInDetail("webLinkRow"));
    // The row shows the host alone; a click opens the full address, as the links test checks.
    EXPECT_EQ(detailItem("webLink")->property("text").toString(), QStringLiteral("intranet.example.com"));
    EXPECT_TRUE(showsInDetail("guestList"));
    EXPECT_EQ(detailItem("guestSummary")->property("text").toString(), QStringLiteral("4 guests \u00b7 1 accepted"));
    EXPECT_EQ(find<QObject>("guestName", "guestRow-0")->property("text").toString(), QStringLiteral("Bea Boss"));
    EXPECT_TRUE(showsInDetail("notesView"));
    const QString notes = detailItem("notesText")->property("text").toString();
    EXPECT_TRUE(notes.startsWith(QStringLiteral("Quarterly review of the roadmap."))) << notes.toStdString();
    // No tag may reach the reader as text.
    EXPECT_FALSE(notes.contains(QLatin1Char('<'))) << notes.toStdString();

    screenshot(QStringLiteral("detail-invitation-light"));
    // The running panel picks up the new setting, so the dark screenshot needs no second opening.
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("dark"));
    advance(400);
    screenshot(QStringLiteral("detail-invitation-dark"));
}

TEST_F(EventDetailViewTest, ABareEventShowsOnlyItsTitleBlockAndAnEditableOneItsEditButton) {
    showPanel();
    openByClick(QStringLiteral("Focus time"));
    for (const char* section : {"joinMeeting", "locationRow", "webLinkRow", "guestList", "notesView"})
        EXPECT_FALSE(showsInDetail(section)) << section;
    EXPECT_TRUE(showsInDetail("titleBlock"));
    EXPECT_FALSE(showsInDetail("repeatSymbol"));
    EXPECT_FALSE(showsInDetail("editButton"));

    // The same event as one the user may edit shows Edit, which opens the
    // editor to come back here.
    const AgendaEvent shown = detail()->event();
    // Changes a copy and routes to it directly, because the event in the store is organised by
    // someone else and would not come back as editable.
    AgendaEvent editable = shown;
    editable.mutableDetails().canEdit = true;
    editable.mutableDetails().isRecurring = true;
    model->setRoute(AppModel::Route::detail(editable));
    advance(600);
    EXPECT_TRUE(showsInDetail("editButton"));
    EXPECT_TRUE(showsInDetail("repeatSymbol"));
    // Both rectangles are taken in scene coordinates, so they compare correctly whatever the
    // buttons' parents are.
    const QRectF edit = detailItem("editButton")->mapRectToScene(detailItem("editButton")->boundingRect());
    const QRectF show = detailItem("showInCalendarButton")->mapRectToScene(detailItem("showInCalendarButton")->boundingRect());
    EXPECT_LT(edit.right(), show.left()) << "Show in Calendar stays at the trailing end";
    screenshot(QStringLiteral("detail-bare-light"));
    click(detailItem("editButton"));
    EXPECT_EQ(model->route().kind(), RouteKind::editEvent);
    ASSERT_TRUE(model->route().eventEditor());
    EXPECT_TRUE(model->route().eventEditor()->opensDetails);
}

TEST_F(EventDetailViewTest, TheScreenTakesTheKeyboardAndEscapeOrLeftGoBack) {
    showPanel();
    // The second round needs the first to have returned to the agenda, as openByClick clicks a row
    // there.
    for (const int back : {int(Qt::Key_Escape), int(Qt::Key_Left)}) {
        SCOPED_TRACE(back);
        openByClick(QStringLiteral("Roadmap review"));
        EXPECT_TRUE(detailHasKeyboard());
        key(back);
        EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    }
    // Opened again on the detail, the panel gives it the keyboard, not the
    // hidden quick-entry field.
    openByClick(QStringLiteral("Roadmap review"));
    // The count rises when the quick-entry field is asked to take the keyboard, so an unchanged
    // value shows that the request went to the detail instead.
    const int quickEntryFocus = model->focusRequest();
    model->focusShownScreen();
    advance(100);
    EXPECT_EQ(model->focusRequest(), quickEntryFocus);
    EXPECT_TRUE(detailHasKeyboard());
}

TEST_F(EventDetailViewTest, ReturnHeldDownJoinsOnceAndWithoutAMeetingPassesOn) {
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    const QString id = detail()->event().id();
    // Press and release are sent apart, with the repeats between them, as for a key held down. The
    // first press joins and the three repeats must not, hence one dismissal and one opened address
    // below.
    QTest::keyPress(panel.get(), Qt::Key_Return);
    advance(50);
    for (int i = 0; i < 3; ++i) repeatedPress(Qt::Key_Return);
    QTest::keyRelease(panel.get(), Qt::Key_Return);
    advance(100);
    runCompletions();
    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(opened.filter(QStringLiteral("meet.google.com")).size(), 1) << opened.join(' ').toStdString();
    // Joining also marks the meeting as handled in the app model, under the event's id.
    EXPECT_TRUE(model->handledMeetingIDs().contains(id));

    // Without a meeting, Return is the screen's to pass on: nothing joins,
    // nothing leaves.
    calls.clear();
    opened.clear();
    // The recorded dismissal leaves the route on the detail, so the test returns to the agenda
    // itself to reach the other row.
    model->backToAgenda();
    advance(600);
    openByClick(QStringLiteral("Focus time"));
    key(Qt::Key_Return);
    // Run before checking that nothing happened, so a late completion would still show up.
    runCompletions();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(model->route().kind(), RouteKind::detail);
}

TEST_F(EventDetailViewTest, TheJoinButtonJoinsAndTheCopyButtonConfirms) {
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    QQuickItem* copy = detailItem("copyButton");
    click(copy);
    EXPECT_TRUE(detail()->meeting()->copy().copied());
    // The symbol fades in, so the check asks for nearly full opacity and not merely for a visible
    // item.
    EXPECT_GT(detailItem("copiedSymbol")->opacity(), 0.9);
    EXPECT_EQ(find<QObject>("copyAnnouncement", "eventDetail")->property("text").toString(), QStringLiteral("Copied"));
    screenshot(QStringLiteral("detail-copied-light"));

    click(detailItem("joinButton"));
    runCompletions();
    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(opened.filter(QStringLiteral("meet.google.com")).size(), 1) << opened.join(' ').toStdString();
}

TEST_F(EventDetailViewTest, CtrlOShowsTheEventInTheCalendarApplicationOrOnlySoundsTheAlert) {
    // Starts without a calendar application, so the first Ctrl+O has nothing to launch.
    removeCalendarApp();
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    // Later checks count from here, so sounds made while opening the detail do not matter.
    const int before = beeps;
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_TRUE(calls.isEmpty()) << "the panel stays open";
    EXPECT_EQ(model->route().kind(), RouteKind::detail);

    const QString marker = installCalendarApp();
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(beeps, before + 1);
    // The application runs as its own process and leaves this file when it starts, so the test
    // waits for it.
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo::exists(marker); })) << "the calendar application started";

    // The button does the same.
    QFile::remove(marker);
    calls.clear();
    click(detailItem("showInCalendarButton"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo::exists(marker); }));
    // Leaves no calendar application installed once the test is over.
    removeCalendarApp();
}

TEST_F(EventDetailViewTest, LinksOpenThroughThePanelAndAJavascriptAnchorOpensNothing) {
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));

    // The web link opens, and the panel stays.
    click(detailItem("webLink"), QPointF(10, detailItem("webLink")->height() / 2));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://intranet.example.com/events/roadmap")});
    EXPECT_TRUE(calls.isEmpty());

    // The anchor's label is plain text: a click on it opens nothing.
    opened.clear();
    QQuickItem* notes = detailItem("notesText");
    // Aims at the label itself, so an empty `opened` means the text is no link, not that the click
    // missed it.
    click(notes, notesPoint(QStringLiteral("Click to RSVP")));
    runCompletions();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

    // A real anchor opens its target, and shows it while hovered.
    const QPointF doc = notesPoint(QStringLiteral("the review doc"));
    QTest::mouseMove(panel.get(), notes->mapToScene(doc).toPoint());
    // Gives the hover time to take effect before the target is read.
    advance(800);
    EXPECT_EQ(notes->property("hoveredTarget").toString(), QStringLiteral("https://docs.example.com/review"));
    click(notes, doc);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://docs.example.com/review")});
    EXPECT_TRUE(calls.isEmpty());

    // The meeting address in the notes joins: the panel closes.
    opened.clear();
    // A meeting address takes the joining path even from the notes: it dismisses the panel, while
    // the ordinary links above leave it open.
    click(notes, notesPoint(QStringLiteral("meet.google.com/abc")));
    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(opened.filter(QStringLiteral("meet.google.com")).size(), 1);
}

TEST_F(EventDetailViewTest, ALinkThatNothingOpensSoundsTheAlert) {
    // Makes the opener turn down https addresses. It still records the attempt, so `opened` holds
    // the address below although nothing opened it.
    refusedSchemes << QStringLiteral("https");
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    const int before = beeps;
    click(detailItem("webLink"), QPointF(10, detailItem("webLink")->height() / 2));
    // The refusal arrives with the completion, so the alert can be counted only after this.
    runCompletions();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://intranet.example.com/events/roadmap")});
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(model->route().kind(), RouteKind::detail);
}

TEST_F(EventDetailViewTest, TheTimeLineFollowsTheAppsTime) {
    showPanel();
    openByClick(QStringLiteral("Roadmap review"));
    // The minute clock renews the app's time as it passes.
    time.advance(std::chrono::minutes(45));
    advance(100);
    // The clock has moved from 10:00 to 10:45, inside the 10:30 to 11:30 event, so the line
    // changes from a countdown to the event's end without the detail being opened again.
    EXPECT_TRUE(detailItem("timeLine")->property("text").toString().contains(QStringLiteral("now, ends")))
        << detailItem("timeLine")->property("text").toString().toStdString();
}

}  // namespace
}  // namespace quillet::test
