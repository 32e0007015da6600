// The event editor in the panel, on the offscreen platform over a real
// store folder: opened by a click on its row; which rows show and when;
// the calendar menu's account sections; the map following the location
// text; Done and Ctrl+Return against an end before the start and a URL
// that cannot be saved; every field reached and changed by keys alone;
// and screenshots, light and dark, in /tmp/panel-shots/.

#include "app/model/AppEditorHost.h"
#include "app/panel/EditorViewFixture.h"
#include "calendar/WriteFixtures.h"
#include "editing/EventEditor.h"
#include "editing/EventSaveOperation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtQml/qqmlextensionplugin.h>

// Drives the event editor inside the real panel and checks the outcome at three levels: the items
// in the scene, the EventEditor behind them and the bytes of the .ics file. The fixture writes two
// events, a test may add files or settings, and makeModel() and showPanel() then come before any
// click or key. Tests open the editor by a click on a row or by Ctrl+E on the highlighted one, and
// advance() gives transitions time to end before the checks. Saving runs on after the key that
// starts it, so tests wait for isSaving() to turn false before they read the saved file.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using RouteKind = AppModel::Route::Kind;

class EventEditViewTest : public EditorViewTest {
protected:
    // The base gets the same name that openByClick() passes to shows() and that scopes the search
    // for "notesText".
    EventEditViewTest() : EditorViewTest("eventEditor") {}

    // Both events are on disk before a test calls makeModel(). Lunch has a place with coordinates
    // but no repeat, URL, notes or alerts, so those rows start in their empty state; Standup
    // repeats and has no place, which gives the opposite case for the map and the repeat row.
    void SetUp() override {
        EditorViewTest::SetUp();
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"lunch", "Lunch", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13), false,
                                 QStringLiteral("LOCATION:Pariser Platz\r\nGEO:52.5163;13.3777\r\n")});
        // Weekly with COUNT=5 from 10 March: the occurrences fall on 10, 17, 24 and 31 March and 7
        // April. That makes it a series, so saving a change has to ask which occurrences it is
        // for.
        writeRawItem(folder, work, QStringLiteral("standup"),
                     berlinVevent(QStringLiteral("standup"), QStringLiteral("Standup"), berlin(2026, 3, 10, 15),
                                  QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=5\r\n")));
    }
    // An item faded to opacity 0 still reports isVisible(), so the opacity is checked as well.
    // Only the item's own opacity counts, while isVisible() also takes in hidden parents. A
    // missing item reads as not shown, so a negative check holds for a row that was not created
    // too.
    bool showsInEditor(const char* name) const {
        QQuickItem* item = editorItem(name);
        return item && item->isVisible() && item->opacity() > 0.01;
    }
    // The menu of a pop-up button (the alert menus are made by a repeater,
    // outside the scene's tree of objects).
    bool menuOpen(const char* picker) const {
        // The menu is reached through the button's property instead of by name. A missing button,
        // or a property that holds no object, gives null and so counts as closed.
        QQuickItem* button = editorItem(picker);
        QObject* menu = button ? button->property("menu").value<QObject*>() : nullptr;
        return menu && menu->property("visible").toBool();
    }
    // Needs makeModel() first. The host is asked anew on each call, so no test keeps the pointer
    // after the editor has closed.
    EventEditor* editor() const { return model->editorHost().eventEditor(); }
    // Reads the file as stored, without parsing. One that cannot be opened gives an empty array,
    // so a later contains() check fails instead of crashing.
    QByteArray fileOf(const QString& uid) const {
        QFile file(folder.root() + u'/' + work + u'/' + uid + QStringLiteral(".ics"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The wait comes before
    // the checks because the route and the editor's items are wanted in their settled state.
    void openByClick(const QString& title) {
        QQuickItem* eventRow = row(idOf(title));
        ASSERT_TRUE(eventRow);
        click(eventRow);
        advance(600);
        ASSERT_EQ(model->route().kind(), RouteKind::editEvent);
        ASSERT_TRUE(shows("eventEditor"));
    }
};

TEST_F(EventEditViewTest, RowsShowAsTheEventAndTheEditAsk) {
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Lunch"));
    EXPECT_EQ(editorItem("titleField")->property("text").toString(), QStringLiteral("Lunch"));
    EXPECT_TRUE(showsInEditor("locationMap"));
    EXPECT_EQ(editorItem("locationMap")->height(), 110);
    EXPECT_EQ(editorItem("locationMap")->width(), editorItem("eventForm")->width()) << "the column's width";
    EXPECT_TRUE(showsInEditor("startTimeChip"));
    EXPECT_TRUE(showsInEditor("endTimeChip"));
    // There is one empty alert menu after those in use: with no alerts only menu 0 shows, and
    // after two are chosen below, menu 2 shows as well.
    EXPECT_TRUE(showsInEditor("alertPicker0"));
    EXPECT_FALSE(showsInEditor("alertPicker1"));
    EXPECT_TRUE(showsInEditor("availabilityPicker")) << "busy and free";
    EXPECT_EQ(editorItem("inviteesButton")->property("text").toString(), QStringLiteral("Add in Calendar"));
    EXPECT_TRUE(showsInEditor("disclosureButton"));
    EXPECT_EQ(editorItem("disclosureButton")->property("text").toString(), QStringLiteral("Repeat, URL and Notes"));
    EXPECT_FALSE(showsInEditor("repeatPicker"));
    EXPECT_FALSE(showsInEditor("urlField"));
    EXPECT_FALSE(showsInEditor("notesBlock"));
    screenshot(QStringLiteral("event-editor"));

    // The map goes with an edited location text and comes back with the stored one.
    click("locationField");
    // The click puts the cursor where it lands, so End is needed for the text to go after "Pariser
    // Platz".
    key(Qt::Key_End);
    type(QStringLiteral(" 1"));
    EXPECT_FALSE(showsInEditor("locationMap"));
    // Two presses for the two typed characters: the first leaves "Pariser Platz " with its space,
    // and only the second brings back exactly the stored text.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(showsInEditor("locationMap"));

    click("disclosureButton");
    advance(600);
    // The disclosure button stands in for the three rows and goes once they are open.
    EXPECT_FALSE(showsInEditor("disclosureButton"));
    EXPECT_TRUE(showsInEditor("repeatPicker"));
    EXPECT_TRUE(showsInEditor("urlField"));
    EXPECT_TRUE(showsInEditor("notesField"));

    // All-day hides both time chips at once; the alert menus follow the alerts.
    click("allDayToggle");
    EXPECT_TRUE(editor()->isAllDay());
    EXPECT_FALSE(showsInEditor("startTimeChip"));
    EXPECT_FALSE(showsInEditor("endTimeChip"));
    // Alert values are seconds from the start, which is midnight for an all-day event. 32400 is 9
    // hours after it, so 09:00 on the day; -54000 is 15 hours before it, so 09:00 on the day
    // before.
    editor()->chooseAlert(0, QStringLiteral("32400"));
    editor()->chooseAlert(1, QStringLiteral("-54000"));
    advance(100);
    EXPECT_TRUE(showsInEditor("alertPicker2"));
    EXPECT_EQ(editorItem("alertPicker0")->property("text").toString(), QStringLiteral("On the day (09:00)"));
    EXPECT_EQ(editorItem("alertPicker1")->property("text").toString(), QStringLiteral("1 day before (09:00)"));
    screenshot(QStringLiteral("event-editor-all-day-more"));
}

// A repeat that is already set must not be hidden behind the disclosure button, so the rows are
// open when the editor appears.
TEST_F(EventEditViewTest, ARepeatingEventShowsItsRepeatRowFromTheStart) {
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Standup"));
    EXPECT_TRUE(showsInEditor("repeatPicker"));
    // The label comes from the weekly frequency; the limit of five occurrences does not change it.
    EXPECT_EQ(editorItem("repeatPicker")->property("text").toString(), QStringLiteral("Every Week"));
    EXPECT_FALSE(showsInEditor("disclosureButton"));
    EXPECT_FALSE(showsInEditor("locationMap"));
}

TEST_F(EventEditViewTest, TheCalendarMenuHasOneSectionPerAccountInNaturalOrder) {
    // Each account is a folder with one calendar in it. They are created out of order, so a menu
    // that merely kept the order of creation would fail the checks below.
    for (const char* account : {"Account 10", "b", "Account 2", "A", "a"})
        folder.collection(QString::fromUtf8(account) + QStringLiteral("/Calendar"), QStringLiteral("events"));
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Lunch"));
    click("calendarPicker");
    ASSERT_TRUE(popupOpen("calendarPickerMenu"));
    QStringList headers;
    // The headers are read from the picker's list of rows, which mixes account headers with other
    // entries; "kind" tells them apart.
    for (const QVariant& row : editorItem("calendarPicker")->property("rows").toList()) {
        const QVariantMap map = row.toMap();
        if (map.value("kind") == "header") headers << map.value("title").toString();
    }
    // QStringList compares case-sensitively by default, so "A" and "a" are counted apart. Merging
    // the two accounts would leave one of the counts at 0.
    EXPECT_EQ(headers.count(QStringLiteral("A")), 1);
    EXPECT_EQ(headers.count(QStringLiteral("a")), 1) << "titles differing in case stay apart";
    // Plain text order would put "Account 10" first, since '1' sorts before '2'; natural order
    // compares 2 with 10.
    EXPECT_LT(headers.indexOf("Account 2"), headers.indexOf("Account 10"));
    // Both "A" and "a" must come before "b", but which of the two is first is left open.
    EXPECT_LT(headers.indexOf("A"), headers.indexOf("b"));
    EXPECT_LT(headers.indexOf("a"), headers.indexOf("b"));
    screenshot(QStringLiteral("event-editor-calendar-menu"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("calendarPickerMenu"));
    EXPECT_EQ(model->route().kind(), RouteKind::editEvent) << "Escape closed the menu, not the editor";
}

TEST_F(EventEditViewTest, DoneFollowsCanSaveAndARefusedSubmitWritesNothing) {
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Lunch"));
    // Taken before any edit, so the comparison at the end covers both refused attempts.
    const QByteArray before = fileOf("lunch");
    // Lunch starts at 12:00, so this end lies an hour before the start. It is set on the editor
    // directly, and the button has to follow.
    editor()->setEndTime(berlin(2026, 3, 10, 11));
    advance(400);
    EXPECT_TRUE(editorItem("doneButton")->isVisible());
    EXPECT_FALSE(editorItem("doneButton")->isEnabled()) << "an end before the start";
    EXPECT_LT(editorItem("doneButton")->opacity(), 0.5) << "and it looks disabled";
    // The shortcut does not go through the disabled button, so the submit itself has to refuse,
    // which it tells by a beep.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
    // Start and end are now both 12:00: a length of zero is allowed, only a negative one is not.
    editor()->setEndTime(berlin(2026, 3, 10, 12));
    advance(100);
    EXPECT_TRUE(editorItem("doneButton")->isEnabled()) << "an end at the start";

    click("disclosureButton");
    click("urlField");
    // The space is what makes this text unusable as a URL.
    type(QStringLiteral("exa mple"));
    EXPECT_TRUE(editor()->isURLInvalid());
    EXPECT_FALSE(editorItem("doneButton")->isEnabled());
    // The expected colour is read from the form itself, so the check does not depend on the colour
    // scheme.
    const QColor red = editorItem("eventScaffold")->property("red").value<QColor>();
    EXPECT_EQ(editorItem("urlField")->property("color").value<QColor>(), red);
    screenshot(QStringLiteral("event-editor-invalid-url"));
    // Return in the URL field submits as well and is refused in turn; the beeps add up, hence 2.
    key(Qt::Key_Return);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(model->route().kind(), RouteKind::editEvent);
    EXPECT_EQ(fileOf("lunch"), before);
}

TEST_F(EventEditViewTest, TabReachesEveryControlInTheFormsOrder) {
    makeModel();
    showPanel();
    // Highlighting the row and pressing Ctrl+E opens the editor without the pointer.
    model->setHighlightedEventID(idOf(QStringLiteral("Lunch")));
    key(Qt::Key_E, Qt::ControlModifier);
    advance(600);
    ASSERT_EQ(model->route().kind(), RouteKind::editEvent);
    // The title has the focus on opening, so it is not in the list below and the first Tab leads
    // to the location.
    EXPECT_EQ(focused(), QStringLiteral("titleField"));
    QStringList reached;
    // The order below has 13 stops. The 5 further presses go past the last one, to show that the
    // focus does not get out to the quick-entry field behind the editor.
    for (int i = 0; i < 18; ++i) {
        key(Qt::Key_Tab);
        reached << focused();
    }
    const QStringList order{"locationField", "locationMap",      "allDayToggle",   "startDayChip",
                            "startTimeChip", "endDayChip",       "endTimeChip",    "calendarPicker",
                            "alertPicker0",  "availabilityPicker", "inviteesButton", "disclosureButton",
                            "deleteButton"};
    EXPECT_EQ(reached.mid(0, order.size()), order) << reached.join(", ").toStdString();
    EXPECT_FALSE(reached.contains(QStringLiteral("entryField")));
}

TEST_F(EventEditViewTest, EveryFieldChangesByKeysAlone) {
    makeModel();
    showPanel();
    model->setHighlightedEventID(idOf(QStringLiteral("Lunch")));
    key(Qt::Key_E, Qt::ControlModifier);
    advance(600);
    type(QStringLiteral("Team "));
    key(Qt::Key_Home);
    // The cursor starts after the stored title with nothing selected, so typing adds to "Lunch"
    // and does not replace it.
    EXPECT_EQ(editor()->title(), QStringLiteral("LunchTeam "));

    // The start time: Space opens the list, Down moves a quarter, Return picks.
    tabTo("startTimeChip");
    key(Qt::Key_Space);
    ASSERT_TRUE(popupOpen("timePopover"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(popupOpen("timePopover"));
    // The list starts from the current time, 12:00, so one step down gives 12:15. The event keeps
    // its length of an hour.
    EXPECT_EQ(editor()->start(), berlin(2026, 3, 10, 12, 15));
    EXPECT_EQ(editor()->end(), berlin(2026, 3, 10, 13, 15)) << "the end moves with the start";

    // An alert: the adding menu, Down past "None" to five minutes before.
    tabTo("alertPicker0");
    key(Qt::Key_Space);
    ASSERT_TRUE(menuOpen("alertPicker0"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // -300 seconds is 5 × 60 before the start, which the saved file states as -PT5M.
    EXPECT_EQ(editor()->alerts(), QList<double>{-300});
    EXPECT_TRUE(showsInEditor("alertPicker1"));

    // Show as: free.
    tabTo("availabilityPicker");
    key(Qt::Key_Space);
    ASSERT_TRUE(menuOpen("availabilityPicker"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(editor()->fields().availability, store::Availability::Free);

    // The disclosure row, then the repeat menu and the URL.
    tabTo("disclosureButton");
    // Opening the rows hides the button that held the focus, so tabTo() then has to find its way
    // to the repeat menu from wherever the focus has gone.
    key(Qt::Key_Space);
    tabTo("repeatPicker");
    key(Qt::Key_Space);
    ASSERT_TRUE(menuOpen("repeatPicker"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(editor()->fields().repetition, Repetition::daily);
    tabTo("urlField");
    type(QStringLiteral("example.org"));
    EXPECT_EQ(editor()->url(), QStringLiteral("example.org"));
    tabTo("notesField");
    type(QStringLiteral("Bring"));
    EXPECT_EQ(editor()->notes(), QStringLiteral("Bring"));

    key(Qt::Key_Return, Qt::ControlModifier);
    // The file is complete only once the save has ended; the wait after it lets the panel return
    // to the agenda.
    ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
    advance(600);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    const QByteArray file = fileOf("lunch");
    // Matches the beginning of the line only, so it holds whether or not the space typed after
    // "Team" is kept.
    EXPECT_TRUE(file.contains("SUMMARY:LunchTeam")) << file.toStdString();
    EXPECT_TRUE(file.contains("RRULE:FREQ=DAILY"));
    // The scheme is added on the way to the file; the editor itself still held "example.org" as
    // typed.
    EXPECT_TRUE(file.contains("URL:https://example.org"));
    EXPECT_TRUE(file.contains("TRANSP:TRANSPARENT"));
    EXPECT_TRUE(file.contains("TRIGGER:-PT5M"));
}

TEST_F(EventEditViewTest, TheRepeatQuestionIsAnsweredByKeys) {
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Standup"));
    key(Qt::Key_E, Qt::ControlModifier);
    // Selecting the whole title makes the typed text replace "Standup" instead of adding to it.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Planning"));
    // For a repeating event this brings up the question first; the save goes ahead with the
    // answer.
    key(Qt::Key_Return, Qt::ControlModifier);
    advance(600);
    ASSERT_TRUE(shows("questionBar"));
    QStringList reached;
    // Stops at the wanted answer, or after 8 presses, so that an answer the keys cannot reach
    // fails with the list of stops instead of looping for ever.
    for (int i = 0; i < 8 && focused() != QLatin1String("answer-Only This Event"); ++i) {
        key(Qt::Key_Tab);
        reached << focused();
    }
    ASSERT_EQ(focused(), QStringLiteral("answer-Only This Event")) << reached.join(", ").toStdString();
    key(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
    advance(600);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    EXPECT_TRUE(fileOf("standup").contains("SUMMARY:Planning"));
    // A RECURRENCE-ID marks a changed single occurrence, kept in the same file as the series, so
    // the new title was not simply written over all five.
    EXPECT_TRUE(fileOf("standup").contains("RECURRENCE-ID"));
}

TEST_F(EventEditViewTest, AMeetingWithGuestsAndFormattedNotes) {
    // One event brings together what the plain ones lack: a meeting link, two guests and a
    // description in HTML.
    folder.writeEvent(work, {"sync", "Sync", berlin(2026, 3, 10, 16), berlin(2026, 3, 10, 17), false,
                             QStringLiteral("URL:https://zoom.us/j/123456789\r\n"
                                            "ATTENDEE;CN=Ana;PARTSTAT=ACCEPTED;ROLE=CHAIR:mailto:ana@example.org\r\n"
                                            "ATTENDEE;CN=Ben;PARTSTAT=TENTATIVE:mailto:ben@example.org\r\n"
                                            "DESCRIPTION:<p>Agenda: <b>budget</b></p>\r\n")});
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Sync"));
    EXPECT_TRUE(showsInEditor("joinMeeting"));
    EXPECT_TRUE(showsInEditor("guestList"));
    EXPECT_EQ(editorItem("inviteesButton")->property("text").toString(), QStringLiteral("Edit in Calendar"));
    // The two items may have different parents, so their positions are compared in scene
    // coordinates.
    EXPECT_GT(editorItem("inviteesButton")->mapToScene({0, 0}).y(), editorItem("guestList")->mapToScene({0, 0}).y())
        << "the button under the guests";
    EXPECT_FALSE(showsInEditor("disclosureButton")) << "formatted notes show the rows";
    // Formatted notes appear in a view with a hint in place of the editable field, so typing
    // cannot alter their markup.
    EXPECT_TRUE(showsInEditor("notesView"));
    EXPECT_TRUE(showsInEditor("formattedNotesHint"));
    EXPECT_FALSE(showsInEditor("notesField"));
    QObject* notesText = find<QObject>("notesText", "eventEditor");
    ASSERT_TRUE(notesText);
    EXPECT_TRUE(notesText->property("text").toString().contains(QStringLiteral("budget")));
    EXPECT_FALSE(notesText->property("text").toString().contains(QStringLiteral("<b>"))) << "rendered, not shown raw";
    screenshot(QStringLiteral("event-editor-meeting"));

    // Saving another change keeps the formatted notes as they are.
    const QByteArray before = fileOf("sync");
    click("titleField");
    key(Qt::Key_End);
    type(QStringLiteral(" 2"));
    // Return in the title field saves, just as Ctrl+Return does in the other tests.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !model->eventSave().isSaving(); }));
    advance(600);
    const QByteArray after = fileOf("sync");
    EXPECT_TRUE(after.contains("SUMMARY:Sync 2"));
    EXPECT_TRUE(after.contains("DESCRIPTION:<p>Agenda: <b>budget</b></p>")) << after.toStdString();
}

TEST_F(EventEditViewTest, ScreenshotsInTheDarkScheme) {
    // Set before makeModel(), so the panel comes up dark from the start.
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("dark"));
    makeModel();
    showPanel();
    openByClick(QStringLiteral("Lunch"));
    click("disclosureButton");
    advance(600);
    screenshot(QStringLiteral("event-editor-dark"));
    click("alertPicker0");
    screenshot(QStringLiteral("event-editor-alert-menu-dark"));
    // The open menu has to go first, so that the next click reaches the delete button.
    key(Qt::Key_Escape);
    click("deleteButton");
    advance(600);
    screenshot(QStringLiteral("event-editor-delete-question-dark"));
    // Delete only asks here; the test ends with the question unanswered.
    EXPECT_TRUE(shows("questionBar"));
}

}  // namespace
}  // namespace quillet::test
