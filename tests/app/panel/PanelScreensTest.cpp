/*
 * Checks how the calendar panel chooses its screen, overlay, delete wording and shortcut effects,
 * and how those choices act on a model. The first tests pass plain values to the choosing
 * functions and need no store. The fixture tests build an AppModel with makeModel(), give it
 * callbacks that write to a local list or counter, and compare that record with the calls
 * expected. Whatever the model starts from, such as desktop entries or another store connection,
 * is put in place before makeModel().
 */
#include "app/model/AppModelFixture.h"
#include "app/panel/AccessPrompt.h"
#include "app/panel/PanelScreens.h"

#include "platform/workspace/FolderOpener.h"
#include "platform/workspace/Launcher.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using Kind = AppModel::Route::Kind;
using S = PanelShortcut;
using E = ShortcutEffect;

TEST(PanelRootView, ScreenByAccessAndRoute) {
    // Access is decided before the route: these four kinds give the prompt in both ungranted
    // states, so a route left from earlier cannot bring up calendar content.
    const Kind kinds[] = {Kind::agenda, Kind::detail, Kind::editEvent, Kind::editReminder};
    for (const Kind kind : kinds) {
        EXPECT_EQ(PanelRootView::screen(CalendarAccess::notDetermined, kind), PanelScreen::accessPrompt);
        EXPECT_EQ(PanelRootView::screen(CalendarAccess::denied, kind), PanelScreen::accessPrompt);
    }
    EXPECT_EQ(PanelRootView::screen(CalendarAccess::granted, Kind::agenda), PanelScreen::agenda);
    EXPECT_EQ(PanelRootView::screen(CalendarAccess::granted, Kind::detail), PanelScreen::event);
    // Reading and editing an event share one screen, so moving between them does not change the
    // PanelScreen value. Reminders have their own.
    EXPECT_EQ(PanelRootView::screen(CalendarAccess::granted, Kind::editEvent), PanelScreen::event);
    EXPECT_EQ(PanelRootView::screen(CalendarAccess::granted, Kind::editReminder), PanelScreen::reminderEditor);
    EXPECT_TRUE(PanelRootView::hasShortcuts(CalendarAccess::granted));
    EXPECT_FALSE(PanelRootView::hasShortcuts(CalendarAccess::denied));
    EXPECT_FALSE(PanelRootView::hasShortcuts(CalendarAccess::notDetermined));
}

TEST(AgendaScreen, TheDeleteQuestionHidesTheToast) {
    // The first argument says a deletion awaits its answer, the second that a toast is due. With
    // both set the question wins, and the toast appears only once the first is false.
    EXPECT_EQ(AgendaScreen::overlay(true, true), AgendaOverlay::deleteQuestion);
    EXPECT_EQ(AgendaScreen::overlay(true, false), AgendaOverlay::deleteQuestion);
    EXPECT_EQ(AgendaScreen::overlay(false, true), AgendaOverlay::toast);
    EXPECT_EQ(AgendaScreen::overlay(false, false), AgendaOverlay::none);

    AgendaEvent event;
    event.mutableDetails().title = QStringLiteral("Lunch");
    // Copied before the flag is set. The original must still get the plain question below, so a
    // write through mutableDetails() on the copy may not reach it.
    AgendaEvent series = event;
    series.mutableDetails().isRecurring = true;
    AgendaReminder reminder;
    reminder.title = QString();
    EXPECT_EQ(AgendaScreen::deletionQuestion(AppModel::PendingDeletion::event(event)),
              EditQuestion::deleteItem(QStringLiteral("Lunch")));
    // A repeating event gets a question without its title, although this one is also called
    // "Lunch".
    EXPECT_EQ(AgendaScreen::deletionQuestion(AppModel::PendingDeletion::event(series)), EditQuestion::deleteRepeating());
    // With no title to quote, the wording falls back to "this item" instead of showing empty
    // quotes.
    EXPECT_EQ(AgendaScreen::deletionQuestion(AppModel::PendingDeletion::reminder(reminder)).title(),
              QStringLiteral("Delete this item?"));
}

TEST(PanelShortcuts, TitlesKeysAndEffects) {
    QStringList titles, keys;
    for (const PanelShortcut shortcut : allPanelShortcuts) {
        titles << PanelShortcuts::title(shortcut);
        keys << PanelShortcuts::key(shortcut);
    }
    // Both lists follow the order of allPanelShortcuts, so a new shortcut needs its title and its
    // key at the same position here.
    EXPECT_EQ(titles, (QStringList{"Today", "Back", "Next Month", "Edit", "Show Info", "Settings"}));
    EXPECT_EQ(keys, (QStringList{"t", "[", "]", "e", "i", ","}));

    struct Case {
        PanelShortcut shortcut;
        Kind route;
        bool unsaved;
        ShortcutEffect effect;
    };
    // Unsaved edits matter only where a shortcut would leave the editor: back from editReminder
    // beeps, while back on the agenda still goes one month back with the flag set. Next month does
    // nothing away from the agenda, and settings opens even over unsaved edits.
    const Case cases[] = {
        {S::today, Kind::agenda, false, E::goToToday},     {S::today, Kind::editEvent, false, E::goToToday},
        {S::today, Kind::editEvent, true, E::beep},        {S::back, Kind::agenda, false, E::previousMonth},
        {S::back, Kind::agenda, true, E::previousMonth},   {S::back, Kind::detail, false, E::closeEditor},
        {S::back, Kind::editReminder, true, E::beep},      {S::nextMonth, Kind::agenda, false, E::nextMonth},
        {S::nextMonth, Kind::detail, false, E::nothing},   {S::nextMonth, Kind::editEvent, true, E::nothing},
        {S::edit, Kind::detail, false, E::editCurrent},    {S::showInfo, Kind::detail, false, E::editCurrent},
        {S::showInfo, Kind::agenda, true, E::editCurrent}, {S::settings, Kind::editEvent, true, E::openSettings},
    };
    for (const Case& c : cases) {
        // The rows share this one check, so the message names the shortcut, route number and flag;
        // the line alone would not tell which row failed.
        EXPECT_EQ(PanelShortcuts::effect(c.shortcut, c.route, c.unsaved), c.effect)
            << PanelShortcuts::title(c.shortcut).toStdString() << " " << int(c.route) << " " << c.unsaved;
    }
}

// Adds nothing of its own; opened, folder, connection and reload() used below are inherited.
class PanelScreensModelTest : public test::AppModelTest {};

TEST_F(PanelScreensModelTest, ShortcutsDriveTheModel) {
    AppModel& m = makeModel();
    QStringList calls;
    m.setDismissPanel([&] { calls << QStringLiteral("dismiss"); });
    const auto beep = [&] { calls << QStringLiteral("beep"); };
    const auto settings = [&] { calls << QStringLiteral("settings"); };

    const QDateTime month = m.displayedMonth();
    PanelShortcuts::trigger(S::back, m, beep, settings);
    // Each step counts from the month on display. Starting in June, back gives May, two steps
    // forward give July, and today returns to June, the month the model opened on.
    EXPECT_EQ(m.displayedMonth(), m.calendar().adding(format::Unit::Month, -1, month));
    PanelShortcuts::trigger(S::nextMonth, m, beep, settings);
    PanelShortcuts::trigger(S::nextMonth, m, beep, settings);
    EXPECT_EQ(m.displayedMonth(), m.calendar().adding(format::Unit::Month, 1, month));
    PanelShortcuts::trigger(S::today, m, beep, settings);
    EXPECT_EQ(m.displayedMonth(), month);
    // ASSERT, because the next line dereferences the optional. Going to today must also ask the
    // list to scroll, with animation.
    ASSERT_TRUE(m.scrollRequest().has_value());
    EXPECT_TRUE(m.scrollRequest()->animated);

    m.setHasUnsavedEdits(true);
    PanelShortcuts::trigger(S::today, m, beep, settings);
    PanelShortcuts::trigger(S::settings, m, beep, settings);
    // The list runs from the start of the test, so the month steps and the first today left no
    // entry. With unsaved edits today only beeps, and settings dismisses the panel before it
    // opens.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("beep"), QStringLiteral("dismiss"), QStringLiteral("settings")}));
}

TEST_F(PanelScreensModelTest, MeetingLinksOpenedInThePanelCloseItAndJoin) {
    AppModel& m = makeModel();
    int dismissed = 0;
    m.setDismissPanel([&] { ++dismissed; });
    // True means the link was dealt with here: the panel is dismissed once and the URL is passed
    // on unchanged.
    EXPECT_TRUE(PanelRootView::openURL(m, QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"))));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://meet.google.com/abc-defg-hij")});

    // False hands the link back to the caller, so both counts must stay at one.
    EXPECT_FALSE(PanelRootView::openURL(m, QUrl(QStringLiteral("https://example.com/agenda"))));
    EXPECT_EQ(dismissed, 1) << "other links keep the panel open";
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PanelScreensModelTest, PrivacySettingsOpenTheFolderAboveARefusedStore) {
    // A file manager for folders in the test's own desktop.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    // Opening a file for writing does not create its folder, so the path has to exist first.
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + QStringLiteral("/files.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Only %1 is replaced by arg(); %f stays as the desktop entry's placeholder for the file. The
    // command is `true`, which would exit at once if run.
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Files\nExec=%1 %f\nMimeType=inode/directory;\n")
                    .arg(QStandardPaths::findExecutable(QStringLiteral("true")))
                    .toUtf8());
    entry.close();
    QFile list(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Refers to the entry by its file name, so renaming files.desktop above means changing it here
    // too.
    list.write("[Default Applications]\ninode/directory=files.desktop\n");
    list.close();

    AppModel& m = makeModel();
    QStringList calls;
    m.setDismissPanel([&] { calls << QStringLiteral("dismiss"); });
    // Declared before the opener, which is given its address, so that it outlives it.
    workspace::RecordingLauncher launcher;
    const workspace::FolderOpener opener(workspace::ApplicationLauncher(workspace::ApplicationDirectory(), &launcher));

    // The model was built while the folder could be read; reload() makes the store notice the
    // refusal.
    folder.loseAccess();
    reload();
    ASSERT_EQ(m.store().access(), CalendarAccess::denied);
    const AccessPromptContent prompt = PermissionView::content(m.store().access());
    PermissionView::perform(prompt.action, m, opener);
    // Restored before the checks, since a failing ASSERT returns at once and would leave the
    // folder unreadable.
    folder.restoreAccess();

    EXPECT_EQ(calls, QStringList{QStringLiteral("dismiss")});
    ASSERT_EQ(launcher.requests.size(), 1u);
    // cleanPath() drops a trailing slash, without which absolutePath() would return the folder
    // itself: "/a/cal/" gives "/a/cal", but "/a/cal" gives "/a".
    const QString parent = QFileInfo(QDir::cleanPath(folder.root())).absolutePath();
    EXPECT_EQ(launcher.requests.front().arguments, QStringList{parent});
}

TEST_F(PanelScreensModelTest, AllowingAccessCreatesTheStore) {
    // Replaced before makeModel() so that the model starts on this folder, whose access is still
    // undetermined rather than denied.
    connection = test::StoreFolder(test::privateRoot() + QStringLiteral("/new/calendars")).open(false);
    AppModel& m = makeModel();
    ASSERT_EQ(m.store().access(), CalendarAccess::notDetermined);
    const workspace::FolderOpener opener;
    PermissionView::perform(PermissionView::content(m.store().access()).action, m, opener);
    // The grant may come after perform() has returned, so the test waits for it before looking for
    // the folder.
    ASSERT_TRUE(test::waitFor([&] { return m.store().access() == CalendarAccess::granted; }));
    EXPECT_TRUE(QFileInfo(test::privateRoot() + QStringLiteral("/new/calendars")).isDir());
}

}  // namespace
}  // namespace quillet
