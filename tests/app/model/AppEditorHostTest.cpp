// The app's editor host: the reminder editor it makes for the route and
// keeps across the panel's closing and opening and the store's reloads,
// the unsaved-edits flag it keeps, and the app it opens for "Show in
// Reminders" (or the alert, without one).

#include "app/model/AppEditorHost.h"

#include "app/model/AppModelFixture.h"
#include "calendar/PreferenceDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsTodo;
using Route = AppModel::Route;

// Runs the host inside a real model with two reminders and an open panel. The tests move the
// model's route and watch which editor or detail model the host holds for it.
class AppEditorHostTest : public test::AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        folder.writeTodo(lists, IcsTodo{QStringLiteral("ann"), QStringLiteral("Call Ann"), berlin(2026, 3, 10, 15)});
        folder.writeTodo(lists, IcsTodo{QStringLiteral("bob"), QStringLiteral("Call Bob"), berlin(2026, 3, 11, 9)});
        makeModel();
        // Opened after the model is made, so that the tests of closing and reopening start from an
        // open panel.
        model->panelDidOpen();
    }

    // Returns a copy of the first reminder with this title. Without a match the test fails but
    // goes on with a default one.
    AgendaReminder reminder(const QString& title) const {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.reminder() && item.reminder()->title == title) return *item.reminder();
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }

    AppEditorHost& host() const { return model->editorHost(); }
    // Asked from the host each time, because the editor changes with the route. A test that needs
    // to remember one keeps a QPointer, which turns null when the object is destroyed.
    ReminderEditor* editor() const { return host().reminderEditor(); }
};

TEST_F(AppEditorHostTest, TheReminderRouteGetsItsEditorAndLosesItWithTheRoute) {
    EXPECT_EQ(editor(), nullptr);
    QSignalSpy changed(&host(), &AppEditorHost::reminderEditorChanged);
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    ASSERT_EQ(model->route().kind(), Route::Kind::editReminder);
    ASSERT_NE(editor(), nullptr);
    // The editor works on the very session the route carries; the two must agree, or it would show
    // one reminder while the route names another.
    EXPECT_EQ(editor()->session(), *model->route().reminderEditor());
    EXPECT_EQ(editor()->title(), QStringLiteral("Call Ann"));
    // One signal for the whole step from no editor to an editor.
    EXPECT_EQ(changed.count(), 1);

    // Another reminder: a new editor for its new session.
    const QPointer<ReminderEditor> first = editor();
    model->edit(reminder(QStringLiteral("Call Bob")), true);
    // Going straight from one editor to another must not reuse the first, whose session belongs to
    // Call Ann.
    EXPECT_NE(editor(), first.data());
    EXPECT_EQ(editor()->title(), QStringLiteral("Call Bob"));

    model->backToAgenda();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(model->hasUnsavedEdits());
}

TEST_F(AppEditorHostTest, TheUnsavedEditsFlagFollowsTheEditorWhileItsRouteStands) {
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    QSignalSpy flag(model.get(), &AppModel::hasUnsavedEditsChanged);
    editor()->setTitle(QStringLiteral("Call Ann back"));
    EXPECT_TRUE(model->hasUnsavedEdits());
    editor()->setTitle(QStringLiteral("Call Ann"));
    // The flag compares with the original values and does not merely note that something was
    // touched, so typing the old title back clears it.
    EXPECT_FALSE(model->hasUnsavedEdits()) << "undone by hand";
    editor()->setPriority(ReminderFields::Priority::medium);
    EXPECT_TRUE(model->hasUnsavedEdits());
    // Three changes: on with the new title, off with the old one restored, on again with the
    // priority.
    EXPECT_EQ(flag.count(), 3);

    // Leaving for the agenda, however it happens, clears it.
    editor()->cancel();
    EXPECT_EQ(model->route().kind(), Route::Kind::agenda);
    EXPECT_FALSE(model->hasUnsavedEdits());
}

TEST_F(AppEditorHostTest, AnEditSurvivesThePanelClosingReopeningAndReloads) {
    // The state is kept for 2 minutes, so the 30 minutes below lie far beyond it and a reset would
    // be due.
    defaults.setValue(QString(prefs::keepsStateMinutes), qint64(2));
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    const QPointer<ReminderEditor> kept = editor();
    kept->setTitle(QStringLiteral("Call Ann back"));
    // A second changed field besides the title, to show that the whole edit is kept.
    kept->setHasTime(false);
    model->panelDidClose();
    // Long past the kept-state time: the panel would reset, but not over
    // unsaved edits.
    time.advance(30min);
    model->panelDidOpen();
    // Gives the store's reloads time to come through; none of them may replace the editor or its
    // values.
    settleStore();
    settleStore();
    ASSERT_EQ(model->route().kind(), Route::Kind::editReminder);
    ASSERT_EQ(editor(), kept.data()) << "the same editor, not a new one";
    EXPECT_EQ(editor()->title(), QStringLiteral("Call Ann back"));
    EXPECT_FALSE(editor()->hasTime());
    EXPECT_TRUE(model->hasUnsavedEdits());

    // Without changes the reset takes the editor away.
    editor()->setTitle(QStringLiteral("Call Ann"));
    // Title and time must both go back to their originals; either one alone would keep the flag
    // set and so the editor too.
    editor()->setHasTime(true);
    ASSERT_FALSE(model->hasUnsavedEdits());
    model->panelDidClose();
    time.advance(30min);
    model->panelDidOpen();
    // The same 30 minutes now do reset the panel: only the unsaved edits had held it back.
    EXPECT_EQ(model->route().kind(), Route::Kind::agenda);
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(AppEditorHostTest, ASaveGoesBackToTheAgendaWithTheReminderHighlighted) {
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    editor()->setTitle(QStringLiteral("Call Ann back"));
    editor()->done();
    EXPECT_EQ(model->route().kind(), Route::Kind::agenda);
    // The editor is gone as soon as done() returns, without waiting for the store.
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(model->hasUnsavedEdits());
    // The id comes from the collection and the reminder's name in it, not from its title, so it is
    // the same before and after the renaming.
    EXPECT_EQ(model->highlightedEventID(), lists + QStringLiteral("/ann"));
    // The agenda shows the new title after the store has settled; looking it up earlier could miss
    // it.
    settleStore();
    EXPECT_EQ(reminder(QStringLiteral("Call Ann back")).id, lists + QStringLiteral("/ann"));
}

TEST_F(AppEditorHostTest, ShowInRemindersWithoutAnApplicationSoundsTheAlertAndKeepsThePanel) {
    int dismissed = 0;
    model->setDismissPanel([&] { ++dismissed; });
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    // An unsaved change, so the end of the test can show that opening the other application does
    // not lose it.
    editor()->setTitle(QStringLiteral("Changed"));
    // Counted from here, so earlier alerts do not matter.
    const int before = beeps;
    editor()->openInApp();
    EXPECT_EQ(beeps, before + 1);
    // Without an application to switch to, the panel has to stay, or the user would be left with
    // nothing on screen.
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(model->route().kind(), Route::Kind::editReminder);

    // From here an application is found. Its marker file appears when it has started, which
    // happens in another process and therefore has to be waited for.
    const QString marker = installCalendarApp();
    editor()->openInApp();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo::exists(marker); })) << "the calendar application started";
    EXPECT_EQ(model->route().kind(), Route::Kind::editReminder) << "the editor is kept";
    EXPECT_EQ(editor()->title(), QStringLiteral("Changed"));
}

TEST_F(AppEditorHostTest, TheEditCommandAsksTheEditorForItsTitleField) {
    model->edit(reminder(QStringLiteral("Call Ann")), true);
    EXPECT_EQ(editor()->now(), model->now());
    EXPECT_EQ(editor()->backTitle(), QStringLiteral("Today"));
    // Two separate requests: one for the title field, sent by the edit command, and one for the
    // keyboard in general, sent when the screen is shown.
    QSignalSpy focus(editor(), &EditorModel::titleFocusRequested);
    QSignalSpy keyboard(editor(), &EditorModel::focusRequested);
    model->editCurrent();
    EXPECT_EQ(focus.count(), 1);
    // The panel opening on the editor gives it the keyboard, not the hidden
    // quick-entry field.
    const int quickEntryFocus = model->focusRequest();
    model->focusShownScreen();
    EXPECT_EQ(keyboard.count(), 1);
    // The quick-entry field's request is a counter; unchanged means the hidden field was not asked
    // to take the keyboard.
    EXPECT_EQ(model->focusRequest(), quickEntryFocus);
    model->backToAgenda();
    model->focusShownScreen();
    // The same call on the agenda goes to the quick-entry field, so the counter rises by exactly
    // one.
    EXPECT_EQ(model->focusRequest(), quickEntryFocus + 1);
}

TEST_F(AppEditorHostTest, TheDetailRouteGetsItsModelAndLosesItWithTheRoute) {
    // The organizer is someone else, which makes the event uneditable although its calendar is
    // writable. That is needed here: an editable one would open in the editor and get no detail
    // model.
    folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45), false,
                             "ORGANIZER:mailto:bea@example.com\r\n"});
    // The model was made in SetUp, before this file was written.
    reload();
    AgendaEvent standup;
    for (const AgendaDay& day : model->agendaDays())
        for (const AgendaEvent& e : day.timed())
            if (e.title() == QStringLiteral("Standup")) standup = e;
    ASSERT_EQ(standup.title(), QStringLiteral("Standup"));
    ASSERT_FALSE(standup.canEdit());

    EXPECT_EQ(host().eventDetail(), nullptr);
    QSignalSpy changed(&host(), &AppEditorHost::eventDetailChanged);
    model->open(standup);
    ASSERT_EQ(model->route().kind(), Route::Kind::detail);
    QPointer<EventDetailModel> detail = host().eventDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->event(), standup);
    EXPECT_EQ(changed.count(), 1);

    // The same route again keeps it; the app's time reaches its time line.
    model->setRoute(AppModel::Route::detail(standup));
    EXPECT_EQ(host().eventDetail(), detail);
    QSignalSpy renewed(detail.data(), &EventDetailModel::nowChanged);
    time.advance(std::chrono::minutes(1));
    // At least one, as the number of signals a minute's advance causes is not fixed here.
    EXPECT_GE(renewed.count(), 1);

    // Leaving ends it once the next one is made; until then it stays for
    // the screen that fades out with it.
    model->backToAgenda();
    // The host no longer offers the model, yet the object still lives, as the next line shows;
    // code using the host must not take null to mean destroyed.
    EXPECT_EQ(host().eventDetail(), nullptr);
    EXPECT_TRUE(detail);
    model->open(standup);
    ASSERT_TRUE(host().eventDetail());
    // The same event, but a fresh model: the one being left is not taken up again.
    EXPECT_NE(host().eventDetail(), detail.data());
    model->backToAgenda();
    // An object released with deleteLater is destroyed when its deferred-delete event is handled.
    // Sending these events by hand does that at once, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(detail);
}

}  // namespace
}  // namespace quillet
