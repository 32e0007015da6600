// The launched program's openers on the offscreen platform with the test's
// private folders: one settings window for every opener, the About command
// switching it to its About page, its reminders switch reaching the running
// store, and the answer to a second launch.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include "app/AppDelegate.h"
#include "kit/settings/SettingsWindowController.h"
#include "app/model/AppCommands.h"
#include "app/model/AppModel.h"
#include "app/panel/CalendarPanel.h"
#include "app/tray/StatusItemController.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "kit/SingleInstance.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "platform/app/AppInfo.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"
#include "platform/tray/TrayMenu.h"
#include "updates/UpdateTestSupport.h"
#include "updates/Updater.h"

// The QML modules are linked statically. Each import refers to a module's registration code, so
// the linker keeps it and the QML engine can find the types; without it, loading a view that uses
// the module fails at run time. The lines stand outside the namespaces because the macro declares
// names at global scope.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)

namespace {

using namespace quillet;

// One pass is not enough: an event handled in one pass can post another that only the next
// delivers. The passes return as soon as the queue is empty, so a timer that is not due yet is not
// waited for.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The item named `name` anywhere under `item`, delegates included.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    // Depth first, starting with the item itself, and the first match wins. The walk follows
    // visual children, since items made by a view's delegates need not be QObject children of what
    // shows them, and findChild would miss those.
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// Reads the file on disk and not a live Defaults, so a value counts only once it has been written.
// A file that is missing or does not parse gives an empty object, in which contains() is false and
// value() is undefined.
QJsonObject storedPreferences() {
    QFile file(Defaults::standardFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(AppDelegateTest, UnderTheTestHarnessTheLaunchKeepsNoLaunchRecord) {
    AppDelegate delegate;
    delegate.launch({});
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_FALSE(delegate.whatsNewShown());
    EXPECT_FALSE(delegate.welcomeDue());
    ASSERT_NE(delegate.onboardingWindow(), nullptr);
    // The OnboardingWindow object is made at launch, but the real window inside it only when there
    // is something to show. Null here means that neither the welcome nor the notes came up.
    EXPECT_EQ(delegate.onboardingWindow()->window(), nullptr);
    EXPECT_FALSE(storedPreferences().contains(QStringLiteral("lastOpenedVersion")));
}

TEST(AppDelegateTest, OutsideTheHarnessALaunchAfterAnUpdateShowsWhatsNew) {
    // The launch reads the harness variable, so it has to be unset before launch(). It belongs to
    // the whole process and is put back at the end for the tests that follow.
    qunsetenv(SingleInstance::kTestHarnessVariable);
    // Opening a file for writing does not create its folders.
    QDir().mkpath(QFileInfo(Defaults::standardFilePath()).path());
    {
        // The block ends before the delegate is made: the file's destructor closes it, and the
        // text is on disk when the launch reads it.
        QFile file(Defaults::standardFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An earlier version with the welcome already done. The version differs from the running
        // one, so the launch counts as an update, and the false flag keeps the welcome from being
        // due.
        file.write(R"({"lastOpenedVersion": "0.0.9", "welcomePending": false})");
    }
    AppDelegate delegate;
    delegate.launch({});
    EXPECT_TRUE(delegate.whatsNewShown());
    EXPECT_FALSE(delegate.welcomeDue());
    QQuickWindow* window = delegate.onboardingWindow()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The launch has already replaced 0.0.9 on disk, so the next launch would find its own version
    // there.
    EXPECT_EQ(storedPreferences().value(QStringLiteral("lastOpenedVersion")).toString(), AppInfo::shortVersion());
    // The notes' symbols are drawn.
    settle();
    QQuickItem* chevron = findItem(window->contentItem(), QStringLiteral("notesChevron"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_TRUE(chevron->inherits("QQuickCanvasItem"));
    EXPECT_EQ(chevron->property("name").toString(), QStringLiteral("chevron.down"));
    qputenv(SingleInstance::kTestHarnessVariable, "quillet-tests");
}

TEST(AppDelegateTest, OutsideTheHarnessAFirstLaunchShowsTheWelcomeUntilItCloses) {
    qunsetenv(SingleInstance::kTestHarnessVariable);
    // No preferences are written beforehand, and that is what makes this a first launch.
    AppDelegate delegate;
    delegate.launch({});
    EXPECT_FALSE(delegate.whatsNewShown());
    EXPECT_TRUE(delegate.welcomeDue());
    // Comparing with a QJsonValue also proves that the key is stored: a missing key is undefined,
    // which equals neither true nor false.
    EXPECT_EQ(storedPreferences().value(QStringLiteral("welcomePending")), QJsonValue(true));
    QQuickWindow* window = delegate.onboardingWindow()->window();
    ASSERT_NE(window, nullptr);
    settle();
    QQuickItem* finish = findItem(window->contentItem(), QStringLiteral("finishButton"));
    ASSERT_NE(finish, nullptr);
    // The row comes from a delegate, so finding it shows that the welcome's steps reached the view
    // and not only that the window opened.
    EXPECT_NE(findItem(window->contentItem(), QStringLiteral("stepRow1")), nullptr);
    // The finish button closes the window and drops the panel down.
    QMetaObject::invokeMethod(finish, "clicked");
    settle();
    // Unlike the settings window, this one is let go when it closes, and window() is null again.
    EXPECT_EQ(delegate.onboardingWindow()->window(), nullptr);
    EXPECT_EQ(storedPreferences().value(QStringLiteral("welcomePending")), QJsonValue(false));
    EXPECT_TRUE(delegate.statusItemController()->isPanelShown());
    qputenv(SingleInstance::kTestHarnessVariable, "quillet-tests");
}

TEST(AppDelegateTest, OpenersBeforeTheLaunchDoNothing) {
    AppDelegate delegate;
    delegate.openSettings();
    delegate.openAbout();
    // The controller is not made before the launch, so early calls leave nothing behind that a
    // later launch would have to deal with.
    EXPECT_EQ(delegate.settingsWindowController(), nullptr);
    EXPECT_FALSE(delegate.handleReopen());
}

TEST(AppDelegateTest, EveryOpenerSharesOneSettingsWindow) {
    AppDelegate delegate;
    delegate.launch({});
    ASSERT_NE(delegate.commands(), nullptr);
    EXPECT_TRUE(delegate.commands()->canOpenSettings());

    delegate.commands()->openSettings();
    SettingsWindowController* settings = delegate.settingsWindowController();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->window(), nullptr);
    ASSERT_NE(settings->content(), nullptr);
    EXPECT_TRUE(settings->window()->isVisible());
    EXPECT_EQ(settings->window()->title(), QStringLiteral("Settings"));
    QQuickWindow* window = settings->window();

    // About switches the same window to its About page.
    QObject* page = settings->content()->property("model").value<QObject*>();
    // The settings model is reached as a plain QObject and read by property name, so the test does
    // not depend on its C++ type. A wrong name would give an invalid variant and an empty string,
    // which fails the comparison below.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("tab").toString(), QStringLiteral("general"));
    delegate.commands()->openAbout();
    EXPECT_EQ(delegate.settingsWindowController(), settings);
    EXPECT_EQ(settings->window(), window);
    EXPECT_EQ(page->property("tab").toString(), QStringLiteral("about"));

    // The status menu's "Settings…" uses it too.
    const QList<StatusMenuEntry> entries = delegate.statusItemController()->menuEntries();
    ASSERT_FALSE(entries.isEmpty());
    // Closed first, so that the visibility check at the end can only pass if the menu entry showed
    // the window again.
    window->close();
    settle();
    for (const TrayMenuItem& item : delegate.statusItemController()->menu().items()) {
        if (item.label == QStringLiteral("Settings…")) {
            EXPECT_TRUE(item.enabled);
            item.onTriggered();
        }
        if (item.label == QStringLiteral("Open Calendar")) {
            EXPECT_TRUE(item.enabled);
        }
        if (item.label == QStringLiteral("Check for Updates…")) {
            EXPECT_FALSE(item.enabled);  // no engine, so no update service
        }
        EXPECT_FALSE(item.label.startsWith(QStringLiteral("Update to Quillet")));
    }
    // The pointer taken before the close is used again on purpose: closing the settings only hides
    // the window, and the next opener shows the same object.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate.settingsWindowController(), settings);
}

TEST(AppDelegateTest, TheSettingsSwitchReachesTheRunningReminderStore) {
    AppDelegate delegate;
    delegate.launch({});
    delegate.openSettings();
    QObject* page = delegate.settingsWindowController()->content()->property("model").value<QObject*>();
    ASSERT_NE(page, nullptr);
    ReminderStore& reminders = delegate.model()->store().reminders();
    // The switch has to start on, or turning it off would prove nothing.
    ASSERT_TRUE(reminders.isEnabled());
    bool taken = false;
    // The call goes by name with exactly these argument types. invokeMethod itself returns false
    // when no such method exists, while taken carries the method's own answer, so the two are
    // checked apart.
    ASSERT_TRUE(QMetaObject::invokeMethod(page, "setSwitch", Q_RETURN_ARG(bool, taken),
                                          Q_ARG(QString, QStringLiteral("showReminders")), Q_ARG(bool, false)));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(reminders.isEnabled()) << "the store that the agenda reads, not only the preference";
}

// Returns a pointer into the menu's own list, or null when no label is exactly equal. It holds
// only while that list stands: after anything that can change the menu, look the item up again and
// do not keep the old pointer.
const TrayMenuItem* trayItem(const AppDelegate& delegate, const QString& label) {
    for (const TrayMenuItem& item : delegate.statusItemController()->menu().items()) {
        if (item.label == label) return &item;
    }
    return nullptr;
}

// The tests' environment names no feed: the program's own engine is made
// but checks nothing, so the update commands do nothing and the check item
// stays disabled.
TEST(AppDelegateTest, WithoutAFeedTheUpdateCommandsDoNothing) {
    AppDelegate delegate;
    delegate.launch({});
    ASSERT_NE(delegate.updater(), nullptr);
    // Being available and being able to check are separate: the service exists here, yet its check
    // is refused.
    EXPECT_TRUE(delegate.updater()->isAvailable());
    EXPECT_FALSE(delegate.updater()->canCheckForUpdates());
    delegate.commands()->installUpdate();
    // With no update waiting, installUpdate() must not even open an empty prompt.
    EXPECT_EQ(delegate.onboardingWindow()->window(), nullptr);
    const TrayMenuItem* check = trayItem(delegate, QStringLiteral("Check for Updates…"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->enabled);
}

// The update service made at launch feeds the commands, the tray menu and,
// through the commands, the panel's menu.
TEST(AppDelegateTest, TheUpdateServiceFeedsTheCommandsAndTheTrayMenu) {
    AppDelegate delegate;
    test::ScriptedEngine* engine = nullptr;
    test::EngineCallbacks callbacks;
    // The factory has to be set before launch(), which calls it once with the driver that the
    // engine reports to. Ownership of the engine moves out with the return; the raw pointer is
    // kept to steer it and is good only while the delegate lives.
    delegate.setUpdateEngineFactory([&](updates::UpdateUserDriver& driver) {
        auto made = std::make_unique<test::ScriptedEngine>(driver);
        engine = made.get();
        engine->canCheck = false;
        // A check while a found update waits brings it back, as the engine's does.
        engine->onCheck = [&driver] { driver.showUpdateInFocus(); };
        return made;
    });
    delegate.launch({});
    Updater* updater = delegate.updater();
    ASSERT_NE(updater, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->starts, 1);
    EXPECT_EQ(updater->tint(), QColor(0xe8, 0x59, 0x4f));
    ASSERT_TRUE(updater->backdrop().palette);
    // A null and an empty QString compare equal, so this reads as "no update waits".
    EXPECT_EQ(delegate.commands()->pendingUpdateVersion(), QString());
    const TrayMenuItem* check = trayItem(delegate, QStringLiteral("Check for Updates…"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->enabled);  // the engine cannot check now
    engine->setCanCheck(true);
    // Looked up afresh, since the change may have rebuilt the menu's items.
    check = trayItem(delegate, QStringLiteral("Check for Updates…"));
    EXPECT_TRUE(check->enabled);
    // Switched off again so that the check item, when found enabled below, owes it to the waiting
    // update and not to the engine.
    engine->setCanCheck(false);

    // A background check finds 1.4: every menu offers it.
    updater->driver().showUpdateFound(updates::UpdateItem{QStringLiteral("1.4"), QStringLiteral("7"), false, false, {}},
                                      updates::UpdateState{updates::UpdateStage::notDownloaded, false},
                                      callbacks.choice());
    EXPECT_EQ(delegate.commands()->pendingUpdateVersion(), QStringLiteral("1.4"));
    const TrayMenuItem* offer = trayItem(delegate, QStringLiteral("Update to Quillet 1.4…"));
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->enabled);
    EXPECT_TRUE(trayItem(delegate, QStringLiteral("Check for Updates…"))->enabled);

    // The tray's offer shows it.
    offer->onTriggered();
    // The offer does not open the prompt itself. It asks the engine to check, the scripted onCheck
    // calls showUpdateInFocus(), and the driver then shows the update it was holding.
    EXPECT_EQ(engine->checks, 1);
    EXPECT_TRUE(updater->driver().isShowing());
    ASSERT_NE(delegate.onboardingWindow()->window(), nullptr);
    // An update on show no longer counts as waiting, so the version empties and the tray's offer
    // disappears with it.
    EXPECT_EQ(delegate.commands()->pendingUpdateVersion(), QString());
    EXPECT_EQ(trayItem(delegate, QStringLiteral("Update to Quillet 1.4…")), nullptr);

    // With the prompt open the commands bring it forward and ask nothing.
    delegate.commands()->installUpdate();  // nothing waits any more
    trayItem(delegate, QStringLiteral("Check for Updates…"))->onTriggered();
    // Still 1: neither the install command nor the check item reached the engine while the prompt
    // was open.
    EXPECT_EQ(engine->checks, 1);

    // Closing the prompt postpones the offer; a new find waits again and the
    // commands' own entry shows it.
    delegate.onboardingWindow()->window()->close();
    // The whole list is compared, so closing the window must give exactly one reply.
    EXPECT_EQ(callbacks.take(), QStringList{QStringLiteral("reply dismiss")});
    updater->driver().showUpdateFound(updates::UpdateItem{QStringLiteral("1.5"), QStringLiteral("8"), false, false, {}},
                                      updates::UpdateState{updates::UpdateStage::notDownloaded, false},
                                      callbacks.choice());
    EXPECT_EQ(delegate.commands()->pendingUpdateVersion(), QStringLiteral("1.5"));
    delegate.commands()->installUpdate();
    EXPECT_EQ(engine->checks, 2);
    EXPECT_TRUE(updater->driver().isShowing());
}

TEST(AppDelegateTest, ASecondLaunchBringsTheSettingsBackOrShowsThePanel) {
    AppDelegate delegate;
    delegate.launch({});
    delegate.openSettings();
    // The result tells which way the second launch was answered: true when an open settings window
    // was brought back, false when there was none and the panel was shown instead.
    EXPECT_TRUE(delegate.handleReopen());
    EXPECT_FALSE(delegate.statusItemController()->isPanelShown());

    delegate.settingsWindowController()->window()->close();
    settle();
    EXPECT_FALSE(delegate.handleReopen());
    EXPECT_TRUE(delegate.statusItemController()->isPanelShown());
}

// Once the launch has settled (the tray item has its answer, the agenda the
// store's first read) the panel is built and drawn without being shown; the
// first opening shows that same window.
TEST(AppDelegateTest, ThePanelIsPreparedHiddenAfterTheLaunch) {
    AppDelegate delegate;
    delegate.launch({});
    StatusItemController* controller = delegate.statusItemController();
    ASSERT_NE(controller, nullptr);
    QElapsedTimer waited;
    waited.start();
    // Two conditions, as the panel first has to exist and then to finish preparing. The limit of
    // 15 seconds turns a panel that never gets ready into a failed check below and not a test that
    // hangs.
    while (!(controller->panel() && !controller->panel()->isPreparing()) && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    CalendarPanel* panel = controller->panel();
    ASSERT_NE(panel, nullptr) << "built without an opening";
    EXPECT_FALSE(panel->isPreparing());
    EXPECT_TRUE(panel->isSceneGraphInitialized()) << "drawn";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(controller->isPanelShown());
    // Preparing must not pass for an opening: the model would otherwise act as if the user were
    // looking at the panel.
    EXPECT_FALSE(delegate.model()->isPanelOpen());

    controller->showPanel();
    // The same pointer, so the opening uses the prepared window and builds no second one.
    EXPECT_EQ(controller->panel(), panel);
    EXPECT_TRUE(panel->isVisible());
}

}  // namespace
