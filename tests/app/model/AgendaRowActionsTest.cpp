// The agenda rows' actions over a real app model and store folder: the
// context menus' entries by the kind of event and reminder, and each entry,
// click and drag reaching the model, the stores or the clipboard.

#include "app/model/AgendaRowActions.h"
#include "app/model/AppModelFixture.h"

#include "agenda/CopyTexts.h"
#include "editing/EventSaveOperation.h"

#include <QVariantMap>

namespace quillet {
namespace {

using test::berlin;
using test::IcsEvent;
using test::IcsTodo;
using Route = AppModel::Route;

// A raw iCalendar line with its own CRLF, passed on as the event's extra text. It is what gives
// Standup a link; Alpha is written without one, so the two menus differ by the link entries alone.
const QString kZoom = QStringLiteral("LOCATION:https://zoom.us/j/123456789\r\n");

// A menu as "title" lines, "-" for a divider and "title >" for a submenu;
// disabled entries end in " (off)", destructive ones in " (!)".
QStringList outline(const QVariantList& menu) {
    QStringList lines;
    for (const QVariant& value : menu) {
        // Each entry is a string-keyed map. The kind is read first because a divider ends the turn
        // with "-", before title or state are looked at.
        const QVariantMap entry = value.toMap();
        const QString kind = entry.value("kind").toString();
        if (kind == "divider") {
            lines << "-";
            continue;
        }
        QString line = entry.value("title").toString();
        if (kind == "submenu") line += " >";
        // A missing key reads as false, so an entry that forgot "enabled" would show up as "
        // (off)", while a missing "destructive" leaves no mark. The suffixes come in a fixed
        // order: a disabled submenu reads "Move to Calendar > (off)".
        if (!entry.value("enabled").toBool()) line += " (off)";
        if (entry.value("destructive").toBool()) line += " (!)";
        lines << line;
    }
    return lines;
}

// Sets the row actions on a model over four rows of one day: a plain event, one with a meeting
// link, one in a read-only calendar and a reminder. The callbacks write to the lists below, so a
// test can compare what happened and in which order.
class AgendaRowActionsTest : public test::AppModelTest {
protected:
    void SetUp() override {
        // The base set-up must run first: the folder and the work and lists collections used below
        // come from it.
        AppModelTest::SetUp();
        shared = folder.collection(QStringLiteral("Shared"), QStringLiteral("events"));
        // The mark binds the model, not the fixture: the Readonly event is still written into this
        // collection below.
        folder.setReadOnly(shared);
        home = folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
        folder.writeEvent(work, {"a", "Alpha", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
        folder.writeEvent(work, {"m", "Standup", berlin(2026, 3, 10, 10, 5), berlin(2026, 3, 10, 10, 20), false, kZoom});
        folder.writeEvent(shared, {"r", "Readonly", berlin(2026, 3, 10, 14), berlin(2026, 3, 10, 15)});
        folder.writeTodo(lists, IcsTodo{"t", "Task", berlin(2026, 3, 10), true});
        // The files are written before the model is made, so the rows are there without a reload.
        // The actions get the model last, when it exists.
        makeModel();
        model->setUndoManager(&undo);
        model->setDismissPanel([this] { calls << QStringLiteral("dismiss"); });
        actions.setAppModel(model.get());
        // A copy without a link is stored as an empty QUrl, which keeps copies and copiedURLs in
        // step: the same index means the same copy.
        actions.setCopier([this](const QString& text, const std::optional<QUrl>& url) {
            calls << QStringLiteral("copy");
            copies << text;
            copiedURLs << url.value_or(QUrl());
        });
        // The event shower receives the whole event and the reminder shower just an id, so the
        // recorded lines end in a title for one and in an id for the other.
        actions.setShowers([this](const AgendaEvent& e) { calls << QStringLiteral("show event ") + e.title(); },
                           [this](const QString& id) { calls << QStringLiteral("show reminder ") + id; });
    }

    // Finds a row by its title, the first match in agenda order, so with two rows of one title it
    // gives the earlier. An unknown title fails the test without stopping it and returns an empty
    // id.
    QString idOf(const QString& title) {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if ((item.event() && item.event()->title() == title) ||
                    (item.reminder() && item.reminder()->title == title))
                    return item.id();
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }

    QString shared;
    QString home;
    UndoManager undo;
    AgendaRowActions actions;
    // Dismissing, copying and showing share this one list; separate lists could not show that the
    // panel closed before the other application was asked for.
    QStringList calls;
    QStringList copies;
    QList<QUrl> copiedURLs;
};

// ---- menus --------------------------------------------------------------------------------

TEST_F(AgendaRowActionsTest, MenusHoldTheEntriesThatApply) {
    struct Case {
        const char* title;
        QStringList menu;
    };
    // Compared with Alpha, Standup gains the two link entries. Readonly loses what would change or
    // copy it into a calendar, and its dividers shrink to one, so no divider is left at an end or
    // next to another.
    const QList<Case> cases{
        {"Alpha",
         {"Edit Event", "Show in Calendar", "-", "Duplicate", "Move to Calendar >", "-", "Copy Event Details", "-",
          "Delete Event (!)"}},
        {"Standup",
         {"Join Meeting", "Edit Event", "Show in Calendar", "-", "Duplicate", "Move to Calendar >", "-",
          "Copy Meeting Link", "Copy Event Details", "-", "Delete Event (!)"}},
        {"Readonly", {"Show in Calendar", "-", "Copy Event Details"}},
        {"Task",
         {"Mark as Completed", "Edit Reminder", "Show in Reminders", "-", "Copy Reminder Details", "-",
          "Delete Reminder (!)"}},
    };
    // The title finds the row and also labels a failure; as an EXPECT it lets the remaining cases
    // run.
    for (const Case& c : cases) EXPECT_EQ(outline(actions.menuEntries(idOf(c.title))), c.menu) << c.title;

    // Four ids that stand for no event or reminder: the overdue group's row, the word "now", an
    // unknown id and an empty one. Each must give an empty menu, not one with disabled entries.
    for (const QString& none : {AppModel::kOverdueRowID, QStringLiteral("now"), QStringLiteral("gone"), QString()})
        EXPECT_TRUE(actions.menuEntries(none).isEmpty()) << none.toStdString();
}

TEST_F(AgendaRowActionsTest, TheMoveSubmenuListsTheCalendarsByAccountWithTheEventsOwnChecked) {
    QVariantMap submenu;
    for (const QVariant& entry : actions.menuEntries(idOf("Alpha")))
        if (entry.toMap().value("kind") == "submenu") submenu = entry.toMap();
    // Stays empty when the loop met no submenu; stopping here keeps the checks below from passing
    // over an empty list of sections.
    ASSERT_FALSE(submenu.isEmpty());
    EXPECT_EQ(submenu.value("action"), "moveToCalendar");
    QStringList choices;
    // Flattens the sections into one list: a bracketed account title, then its calendars, with "
    // *" after the checked one. Here that makes one header plus "Work *" and "Home", three lines.
    for (const QVariant& section : submenu.value("sections").toList()) {
        choices << "[" + section.toMap().value("title").toString() + "]";
        for (const QVariant& choice : section.toMap().value("choices").toList()) {
            const QVariantMap c = choice.toMap();
            choices << c.value("title").toString() + (c.value("checked").toBool() ? " *" : "");
            // A missing colour would convert to an invalid QColor, so this catches an absent key
            // as well as a bad value.
            EXPECT_TRUE(c.value("color").value<QColor>().isValid());
            EXPECT_FALSE(c.value("id").toString().isEmpty());
        }
    }
    // Both writable calendars live in the store's one account; the read-only
    // one is no choice.
    ASSERT_EQ(choices.size(), 3) << choices.join(", ").toStdString();
    EXPECT_TRUE(choices.contains("Work *")) << choices.join(", ").toStdString();
    EXPECT_TRUE(choices.contains("Home")) << choices.join(", ").toStdString();

    // While a save runs the submenu stays, disabled.
    model->move(*actions.event(idOf("Alpha")), home);
    // The save is still under way when move() returns, and the menu below has to be built in that
    // span. The check makes sure the test really looks at the busy state.
    ASSERT_TRUE(model->eventSave().isSaving());
    EXPECT_TRUE(outline(actions.menuEntries(idOf("Standup"))).contains("Move to Calendar > (off)"));
    // Lets the save end before the fixture is taken down.
    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
}

TEST_F(AgendaRowActionsTest, TheReminderMenuFollowsTheCompletionAtTheMomentItIsBuilt) {
    const QString task = idOf("Task");
    // The same switch is reached by the menu's action name here and by the direct call further
    // down; both must end in the store's completed ids.
    actions.trigger(task, "toggleCompletion");
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(task));
    EXPECT_EQ(actions.completedIDs(), QStringList{task});
    // The title names the next change, so it turns round as soon as the reminder is completed,
    // though the row has not left the agenda.
    EXPECT_EQ(outline(actions.menuEntries(task)).value(0), "Mark as Not Completed");
    actions.toggleCompletion(task);  // while it lingers: un-completes
    EXPECT_FALSE(model->store().reminders().completedIDs().contains(task));
    EXPECT_TRUE(actions.completedIDs().isEmpty());
    // Takes the wanted state instead of flipping the present one.
    actions.setCompleted(task, true);
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(task));
    actions.setCompleted(idOf("Alpha"), true);  // an event: nothing
    EXPECT_EQ(actions.completedIDs(), QStringList{task});
}

// ---- entries reaching the model -----------------------------------------------------------

TEST_F(AgendaRowActionsTest, ClicksOpenEventsAndEditRemindersWithoutFocusingTheTitle) {
    // A click on a read-only event leads to the detail screen, not to an editor, and highlights
    // the row.
    actions.tap(idOf("Readonly"));
    EXPECT_EQ(model->route().kind(), Route::Kind::detail);
    EXPECT_EQ(model->highlightedEventIDText(), idOf("Readonly"));

    // Back to the agenda between the steps, so that each route checked below comes from the action
    // just before it and not from the previous one.
    model->backToAgenda();
    actions.tap(idOf("Task"));
    ASSERT_EQ(model->route().kind(), Route::Kind::editReminder);
    // The click and the menu's "Edit Reminder" end in the same route and differ in this flag:
    // false after a click, true after the menu entry below.
    EXPECT_FALSE(model->route().reminderEditor()->focusesTitle);

    model->backToAgenda();
    actions.trigger(idOf("Task"), "editReminder");
    ASSERT_EQ(model->route().kind(), Route::Kind::editReminder);
    EXPECT_TRUE(model->route().reminderEditor()->focusesTitle);

    model->backToAgenda();
    actions.trigger(idOf("Alpha"), "editEvent");
    ASSERT_EQ(model->route().kind(), Route::Kind::editEvent);
    // The menu entry puts the cursor in the title but does not ask for the details part to be
    // opened.
    EXPECT_FALSE(model->route().eventEditor()->opensDetails);
    EXPECT_TRUE(model->route().eventEditor()->focusesTitle);
}

TEST_F(AgendaRowActionsTest, TheAccessibilityActionOpensEventsAndTogglesReminders) {
    actions.open(idOf("Alpha"));
    EXPECT_EQ(model->route().kind(), Route::Kind::editEvent);
    model->backToAgenda();
    const QString task = idOf("Task");
    actions.open(task);
    // Toggling must leave the screen alone; an editor route here would mean the reminder was
    // treated like an event.
    EXPECT_EQ(model->route().kind(), Route::Kind::agenda);
    EXPECT_TRUE(model->store().reminders().completedIDs().contains(task));
    EXPECT_TRUE(undo.canUndo()) << "completing registers its undo";
}

TEST_F(AgendaRowActionsTest, DeleteEntriesAskFirst) {
    actions.trigger(idOf("Alpha"), "deleteEvent");
    // The action just leaves a question in the model. Deleting takes a separate confirmation,
    // which this test never gives.
    ASSERT_TRUE(model->pendingDeletion());
    EXPECT_EQ(model->pendingDeletion()->id(), idOf("Alpha"));
    EXPECT_EQ(model->highlightedEventIDText(), idOf("Alpha"));

    // The question about Alpha is still unanswered here; the new request takes its place.
    actions.trigger(idOf("Task"), "deleteReminder");
    ASSERT_TRUE(model->pendingDeletion());
    EXPECT_EQ(model->pendingDeletion()->id(), idOf("Task"));
}

TEST_F(AgendaRowActionsTest, DuplicateAndMoveReachTheStore) {
    const QString original = idOf("Alpha");
    actions.trigger(original, "duplicate");
    // The agenda is read again so that the count below sees the copy beside the original.
    reload();
    // Each comparison adds 1 or 0, so this counts the timed rows titled Alpha: the original and
    // its copy make 2.
    int alphas = 0;
    for (const AgendaDay& day : model->agendaDays())
        for (const AgendaEvent& e : day.timed()) alphas += e.title() == "Alpha";
    EXPECT_EQ(alphas, 2);
    EXPECT_NE(model->highlightedEventIDText(), original) << "the copy is highlighted";
    // The highlighted id must also resolve to an event, not merely differ from the original's.
    EXPECT_TRUE(actions.event(model->highlightedEventIDText()));

    actions.trigger(idOf("Readonly"), "moveToCalendar", home);  // not editable: the store refuses
    // Passes at once if no save was begun, and otherwise waits for it to end. Without the wait, a
    // running save could block Standup's move.
    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
    actions.trigger(idOf("Standup"), "moveToCalendar", home);
    EXPECT_TRUE(model->eventSave().isSaving());
    ASSERT_TRUE(test::waitFor([&] { return !model->eventSave().isSaving(); }));
    reload();
    // The id is looked up afresh by title after the reload; one taken before the move might no
    // longer name the event.
    EXPECT_EQ(actions.event(idOf("Standup"))->calendarID(), home);
}

TEST_F(AgendaRowActionsTest, JoiningMarksTheMeetingClosesThePanelAndOpensTheLink) {
    const QString standup = idOf("Standup");
    actions.trigger(standup, "joinMeeting");
    // Joining has three effects, checked in turn: the meeting counts as handled, the panel is
    // dismissed once, and one link is opened.
    EXPECT_TRUE(model->handledMeetingIDs().contains(standup));
    EXPECT_EQ(calls, QStringList{"dismiss"});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains("123456789")) << opened[0].toStdString();

    // No link: nothing at all.
    actions.join(idOf("Alpha"));
    // Both lists are as the first join left them: without a link the panel is not even dismissed.
    EXPECT_EQ(calls, QStringList{"dismiss"});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AgendaRowActionsTest, ShowingInTheOtherApplicationClosesThePanelFirst) {
    actions.trigger(idOf("Alpha"), "showInCalendar");
    actions.trigger(idOf("Task"), "showInReminders");
    // One list for both actions, so the order counts: each "dismiss" comes directly before its
    // "show".
    EXPECT_EQ(calls, (QStringList{"dismiss", "show event Alpha", "dismiss", "show reminder " + idOf("Task")}));
}

TEST_F(AgendaRowActionsTest, CopiesAndDragsCarryTheSameTexts) {
    const QString standup = idOf("Standup");
    // Kept as a value, so the expected text below is built from the event as it was before the
    // copy.
    const AgendaEvent event = *actions.event(standup);
    actions.trigger(standup, "copyEventDetails");
    ASSERT_EQ(copies.size(), 1);
    // The expected text comes from the shared text function, so this checks that the right event
    // reaches it; the wording is pinned further down by its first line alone.
    EXPECT_EQ(copies[0], eventDetailsText(event, model->calendar()));
    EXPECT_EQ(copies[0], actions.dragText(standup));
    EXPECT_EQ(copiedURLs[0], QUrl());
    EXPECT_TRUE(copies[0].startsWith("Standup\n")) << copies[0].toStdString();

    actions.trigger(standup, "copyMeetingLink");
    // The bare link, without the "LOCATION:" name and the line end from the file. It goes out both
    // as text and as a URL, where the details carried no URL.
    EXPECT_EQ(copies[1], "https://zoom.us/j/123456789");
    EXPECT_EQ(copiedURLs[1], QUrl("https://zoom.us/j/123456789"));

    const QString task = idOf("Task");
    actions.trigger(task, "copyReminderDetails");
    EXPECT_EQ(copies[2], reminderDetailsText(*actions.reminder(task), model->calendar()));
    EXPECT_EQ(copies[2], actions.dragText(task));
    // Two line breaks, so the reminder's text has three lines and no break after more text.
    EXPECT_EQ(copies[2].count('\n'), 2);

    EXPECT_TRUE(actions.dragText(AppModel::kOverdueRowID).isEmpty());
    actions.copyDetails(QStringLiteral("gone"));
    // The three copies so far are the event's details, its link and the reminder's details; the
    // unknown id added none.
    EXPECT_EQ(copies.size(), 3);
}

TEST_F(AgendaRowActionsTest, TheHighlightAndTheOverdueGroupGoThroughTheModel) {
    int highlightChanges = 0;
    // The actions object has to pass on the model's change through its own signal, as listeners
    // are connected to it and not to the model.
    QObject::connect(&actions, &AgendaRowActions::highlightedIDChanged, [&] { ++highlightChanges; });
    actions.highlight(idOf("Alpha"));
    EXPECT_EQ(actions.highlightedID(), idOf("Alpha"));
    EXPECT_EQ(highlightChanges, 1);
    // An empty string on this side stands for no highlight, which the model holds as nullopt and
    // not as an empty id.
    actions.highlight(QString());
    EXPECT_EQ(model->highlightedEventID(), std::nullopt);

    // Compared with the state before, so the test does not depend on whether the group starts
    // open.
    const bool before = model->showsOverdueReminders();
    actions.toggleOverdueReminders();
    EXPECT_NE(model->showsOverdueReminders(), before);
}

TEST_F(AgendaRowActionsTest, WithoutAModelNothingHappens) {
    // Never given a model, a copier or showers. The id has the usual "collection/name" form, and
    // each call must return quietly with an empty result.
    AgendaRowActions idle;
    idle.tap(QStringLiteral("Work/a"));
    idle.trigger(QStringLiteral("Work/a"), "deleteEvent");
    EXPECT_TRUE(idle.menuEntries(QStringLiteral("Work/a")).isEmpty());
    EXPECT_TRUE(idle.highlightedID().isEmpty());
    EXPECT_TRUE(idle.completedIDs().isEmpty());

    // With a model and a real row, an unknown action name is passed over: no screen change and no
    // deletion question.
    actions.trigger(idOf("Alpha"), "noSuchAction");
    EXPECT_EQ(model->route().kind(), Route::Kind::agenda);
    EXPECT_FALSE(model->pendingDeletion());
}

}  // namespace
}  // namespace quillet
