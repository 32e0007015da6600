// The reminder editor in the panel, on the offscreen platform over a real
// store folder: opened by a click on its row, edited by mouse and by keys
// alone, saved once by one Ctrl+Return, Escape with a popover open, the
// edit kept over the panel's closing and reopening, and screenshots of the
// editor and its popovers and menus, light and dark, in /tmp/panel-shots/.

#include "app/model/AppEditorHost.h"
#include "app/panel/EditorViewFixture.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/store/StoreReminder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

// Each test builds the model and then the panel over the items written in SetUp, opens the invoice
// reminder and sends it mouse and key input. Results are compared in up to three places: the QML
// items found by name, the ReminderEditor that holds the draft, and the reminder read back from
// the store. Preferences have to be set before makeModel(), and time has to be moved on with
// advance() before a check that depends on a finished change of screen. The imports below link
// static QML plugins, without which the engine can't find their modules.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using namespace std::chrono_literals;
using RouteKind = AppModel::Route::Kind;

class ReminderEditViewTest : public EditorViewTest {
protected:
    ReminderEditViewTest() : EditorViewTest("reminderEditScreen") {}

    void SetUp() override {
        EditorViewTest::SetUp();
        errands = folder.collection(QStringLiteral("Errands"), QStringLiteral("reminders"));
        // Tuesday 10 March 2026, 10:00 in Berlin.
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        folder.writeTodo(lists, IcsTodo{"plants", "Water the plants", berlin(2026, 3, 11), true});
    }
    ReminderEditor* editor() const { return model->editorHost().reminderEditor(); }
    // Reads the reminder back from the store, so that a test sees what was saved and not the
    // editor's draft. nullopt means that no item has this id or that the item is of another kind,
    // such as an event.
    std::optional<store::StoreReminder> stored(const QString& id) {
        connection->reset();
        const std::optional<store::StoreItem> item = connection->item(id);
        if (!item || !std::holds_alternative<store::StoreReminder>(*item)) return std::nullopt;
        return std::get<store::StoreReminder>(*item);
    }

    // Opens the invoice reminder with a click on its row.
    void openInvoiceByClick() {
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void, and a failure ends the helper but not the test that called it.
        QQuickItem* invoiceRow = row(idOf(QStringLiteral("Send the invoice")));
        ASSERT_TRUE(invoiceRow);
        click(invoiceRow);
        advance(600);
        ASSERT_EQ(model->route().kind(), RouteKind::editReminder);
        ASSERT_TRUE(shows("reminderEditScreen"));
    }

    QString errands;
    // The id is made of the list and the item's name. Saving into another list changes it, as the
    // keyboard test shows with Errands.
    const QString invoice = QStringLiteral("Reminders/invoice");
};

TEST_F(ReminderEditViewTest, AClickOpensTheEditorAndOneCtrlReturnSavesOnce) {
    makeModel();
    showPanel();
    openInvoiceByClick();
    // An untouched editor names the screen it goes back to and hides Done. After the first change
    // the same button reads Cancel and Done appears.
    EXPECT_EQ(editorItem("backButton")->property("title").toString(), QStringLiteral("Today"));
    EXPECT_FALSE(editorItem("doneButton")->isVisible());
    EXPECT_FALSE(find("entryField")->hasActiveFocus()) << "the hidden quick-entry field gives up the keyboard";
    screenshot(QStringLiteral("reminder-editor"));

    click("titleField");
    // End puts the cursor after the last letter wherever the click landed, so that the typed text
    // is appended.
    key(Qt::Key_End);
    type(QStringLiteral(" now"));
    EXPECT_EQ(editor()->title(), QStringLiteral("Send the invoice now"));
    advance(400);
    EXPECT_TRUE(editorItem("doneButton")->isVisible());
    EXPECT_EQ(editorItem("backButton")->property("title").toString(), QStringLiteral("Cancel"));
    EXPECT_TRUE(model->hasUnsavedEdits());
    screenshot(QStringLiteral("reminder-editor-changed"));

    // Each write through the store's connection reports one change.
    QSignalSpy writes(connection.get(), &store::EventStore::changed);
    // The spy was created after the typing, so it counts what this key press writes and nothing
    // earlier. A count of two would mean that the press was handled as a save more than once.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(writes.count(), 1) << "one save";
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    EXPECT_EQ(model->highlightedEventID(), invoice);
    EXPECT_FALSE(model->hasUnsavedEdits());
    EXPECT_EQ(stored(invoice)->title(), QStringLiteral("Send the invoice now"));
    time.advance(1ms);  // the agenda asks for the field's focus in a later turn
    advance(600);
    EXPECT_TRUE(find("entryField")->hasActiveFocus()) << "back on the agenda, the field has the keyboard";
}

TEST_F(ReminderEditViewTest, ReturnInTheTitleSavesButShiftReturnDoesNot) {
    makeModel();
    showPanel();
    openInvoiceByClick();
    click("titleField");
    type(QStringLiteral("!"));
    // Shift+Return and Alt+Return must neither save nor leave a trace in the text: the title
    // stored at the end has just the "!" added.
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder);
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder);
    key(Qt::Key_Return);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    EXPECT_EQ(stored(invoice)->title(), QStringLiteral("Send the invoice!"));
}

TEST_F(ReminderEditViewTest, EscapeClosesAnOpenPopoverThenTheEditor) {
    makeModel();
    showPanel();
    openInvoiceByClick();
    click("timeChip");
    // This is an ASSERT because without an open popover the first Escape would close the editor,
    // and the steps after it would test the wrong screen.
    ASSERT_TRUE(popupOpen("timePopover"));
    screenshot(QStringLiteral("reminder-editor-time-popover"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("timePopover"));
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder) << "the first Escape only closed the popover";
    key(Qt::Key_Escape);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);

    // The day chip's popover too.
    openInvoiceByClick();
    click("dayChip");
    ASSERT_TRUE(popupOpen("dayPopover"));
    screenshot(QStringLiteral("reminder-editor-day-popover"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("dayPopover"));
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder);

    // And a picker's menu.
    click("priorityPicker");
    ASSERT_TRUE(popupOpen("priorityPickerMenu"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen("priorityPickerMenu"));
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder);
    key(Qt::Key_Escape);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
}

TEST_F(ReminderEditViewTest, AnEditSurvivesClosingThePanelPastTheKeptStateTime) {
    makeModel();
    showPanel();
    openInvoiceByClick();
    click("titleField");
    type(QStringLiteral("?"));
    ASSERT_TRUE(model->hasUnsavedEdits());
    // The model hears of the closing before the window is hidden, and of the opening once the
    // window is shown and active. Keys go to the active window, so the wait for it has to come
    // before the typing.
    model->panelDidClose();
    panel->hide();
    advance(100);
    time.advance(30min);  // far past "keepsStateMinutes"

    panel->show();
    panel->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    model->panelDidOpen();
    model->focusShownScreen();
    settleStore();
    advance(600);
    ASSERT_EQ(model->route().kind(), RouteKind::editReminder);
    EXPECT_TRUE(shows("reminderEditScreen"));
    EXPECT_EQ(editorItem("titleField")->property("text").toString(), QStringLiteral("Send the invoice?"));
    EXPECT_TRUE(editorItem("doneButton")->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("titleField")) << "the keyboard is back where it was, not in the quick entry";
    type(QStringLiteral("!"));
    EXPECT_EQ(editor()->title(), QStringLiteral("Send the invoice?!"));
}

TEST_F(ReminderEditViewTest, TabReachesEveryControlAndNothingBehindTheEditor) {
    makeModel();
    showPanel();
    // Ctrl+E edits the highlighted row, so the highlight is set first and no click takes part in
    // this test.
    model->setHighlightedEventID(idOf(QStringLiteral("Send the invoice")));
    key(Qt::Key_E, Qt::ControlModifier);  // Edit: the title takes the keyboard
    advance(600);
    ASSERT_EQ(model->route().kind(), RouteKind::editReminder);
    EXPECT_EQ(focused(), QStringLiteral("titleField"));
    QStringList reached;
    // One round takes 11 presses, from the notes back to the title. The other 3 start a second
    // round, in which the quick-entry field must not turn up either. Done is missing from the
    // order because nothing is edited and the button is hidden.
    for (int i = 0; i < 14; ++i) {
        key(Qt::Key_Tab);
        reached << focused();
    }
    // In reading order, the form first, then round to the header.
    const QStringList order{"notesField", "dateToggle", "dayChip", "timeToggle", "timeChip", "listPicker",
                            "priorityPicker", "deleteButton", "backButton", "showInAppButton", "titleField"};
    EXPECT_EQ(reached.mid(0, order.size()), order) << reached.join(", ").toStdString();
    EXPECT_FALSE(reached.contains(QStringLiteral("entryField")));
}

TEST_F(ReminderEditViewTest, EveryFieldChangesByKeysAlone) {
    makeModel();
    showPanel();
    model->setHighlightedEventID(idOf(QStringLiteral("Send the invoice")));
    key(Qt::Key_E, Qt::ControlModifier);
    advance(600);

    // The time: Space opens the list, Down moves a quarter, Return picks.
    tabTo("timeChip", 14);
    key(Qt::Key_Space);
    ASSERT_TRUE(popupOpen("timePopover"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(popupOpen("timePopover"));
    // One quarter after 17:00 is 17:15, with the day still the 10th. Picking the 11th below has to
    // keep the 17:15 in turn.
    EXPECT_EQ(editor()->due(), berlin(2026, 3, 10, 17, 15));
    EXPECT_EQ(focused(), QStringLiteral("timeChip"));

    // The day: Return opens the month, Right a day, Return picks.
    tabTo("dayChip", 14);
    key(Qt::Key_Return);
    ASSERT_TRUE(popupOpen("dayPopover"));
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(editor()->due(), berlin(2026, 3, 11, 17, 15));

    // The list and the priority: their menus take the arrows and Return.
    tabTo("listPicker", 14);
    key(Qt::Key_Space);
    ASSERT_TRUE(popupOpen("listPickerMenu"));
    screenshot(QStringLiteral("reminder-editor-list-menu"));
    key(Qt::Key_Down);  // Errands, the first list of "On My Computer"
    key(Qt::Key_Return);
    EXPECT_EQ(editor()->listID(), errands);
    tabTo("priorityPicker", 14);
    key(Qt::Key_Space);
    ASSERT_TRUE(popupOpen("priorityPickerMenu"));
    screenshot(QStringLiteral("reminder-editor-priority-menu"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // After the save the store holds this priority as the number 5.
    EXPECT_EQ(editor()->priority(), ReminderFields::Priority::medium);

    // The toggles: Space turns the time off, then the date.
    tabTo("timeToggle", 14);
    key(Qt::Key_Space);
    EXPECT_FALSE(editor()->hasTime());
    tabTo("dateToggle", 14);
    key(Qt::Key_Space);
    EXPECT_FALSE(editor()->hasDate());
    // Turning the date off and on again must bring back the 11th. Today is the 10th, so the saved
    // 11 can't be today's date filled in anew. The time stays off.
    key(Qt::Key_Space);
    EXPECT_TRUE(editor()->hasDate());
    screenshot(QStringLiteral("reminder-editor-keys"));

    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    const std::optional<store::StoreReminder> saved = stored(errands + QStringLiteral("/invoice"));
    // The reminder is looked up under its new list. This is an ASSERT because the lines below
    // dereference the optional.
    ASSERT_TRUE(saved) << "moved to Errands";
    EXPECT_EQ(saved->priority(), 5);
    ASSERT_TRUE(saved->dueDateComponents());
    EXPECT_FALSE(saved->dueDateComponents()->hasTime());
    EXPECT_EQ(saved->dueDateComponents()->day, 11);
}

TEST_F(ReminderEditViewTest, TheDeleteQuestionAndAFailureShowInTheFrame) {
    makeModel();
    showPanel();
    openInvoiceByClick();
    click("deleteButton");
    advance(600);
    EXPECT_TRUE(shows("questionBar"));
    EXPECT_EQ(find<QObject>("questionTitle", "reminderEditScreen")->property("text").toString(),
              QString::fromUtf8("Delete \u201CSend the invoice\u201D?"));
    screenshot(QStringLiteral("reminder-editor-delete-question"));
    key(Qt::Key_Escape);
    advance(600);
    EXPECT_FALSE(shows("questionBar"));

    click("titleField");
    type(QStringLiteral("x"));
    // The item leaves the folder while the editor holds an unsaved title, so the save has nothing
    // to write to. It must beep once, stay on the editor and show the reason.
    folder.remove(lists, QStringLiteral("invoice"));
    const int before = beeps;
    click("doneButton");
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(model->route().kind(), RouteKind::editReminder);
    EXPECT_EQ(find<QObject>("errorLine", "reminderEditScreen")->property("text").toString(),
              QString::fromUtf8("Couldn\u2019t save the reminder. It has been deleted or changed elsewhere."));
    screenshot(QStringLiteral("reminder-editor-error"));
}

TEST_F(ReminderEditViewTest, ScreenshotsInTheDarkScheme) {
    // This is set before the model and the panel are made, so that they start out with the dark
    // scheme.
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("dark"));
    makeModel();
    showPanel();
    openInvoiceByClick();
    screenshot(QStringLiteral("reminder-editor-dark"));
    click("timeChip");
    screenshot(QStringLiteral("reminder-editor-time-popover-dark"));
    // Each popup is closed before the next click, so that it can neither cover the next control
    // nor appear in the next picture.
    key(Qt::Key_Escape);
    click("dayChip");
    screenshot(QStringLiteral("reminder-editor-day-popover-dark"));
    key(Qt::Key_Escape);
    click("listPicker");
    screenshot(QStringLiteral("reminder-editor-list-menu-dark"));
    key(Qt::Key_Escape);
    click("deleteButton");
    advance(600);
    screenshot(QStringLiteral("reminder-editor-delete-question-dark"));
    EXPECT_TRUE(shows("questionBar"));
}

}  // namespace
}  // namespace quillet::test
