// The program's command set: each command reaches its handler, the panel is
// dismissed before another window or application takes over, and the update
// command does nothing while no update waits.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "app/model/AppCommands.h"

namespace {

using namespace quillet;

// Gives the commands one handler each that does no more than write its name to calls. Comparing
// that list shows which handlers ran and in what order.
class AppCommandsTest : public testing::Test {
protected:
    AppCommandsTest() {
        AppCommands::Handlers handlers;
        handlers.openSettings = [this] { calls << QStringLiteral("settings"); };
        handlers.openAbout = [this] { calls << QStringLiteral("about"); };
        handlers.openCalendarApp = [this] { calls << QStringLiteral("calendar"); };
        handlers.quit = [this] { calls << QStringLiteral("quit"); };
        handlers.installUpdate = [this] { calls << QStringLiteral("install"); };
        handlers.dismissPanel = [this] { calls << QStringLiteral("dismiss"); };
        // The handlers are moved in; they hold this, and the list they write to lives in the same
        // fixture as the commands.
        commands.setHandlers(std::move(handlers));
    }

    AppCommands commands;
    QStringList calls;
};

TEST_F(AppCommandsTest, OpenersDismissThePanelFirst) {
    // Holds a pointer to a member function, so one loop can run each command against its expected
    // calls.
    struct Case {
        void (AppCommands::*command)();
        QStringList calls;
    };
    const Case cases[] = {
        {&AppCommands::openSettings, {QStringLiteral("dismiss"), QStringLiteral("settings")}},
        {&AppCommands::openAbout, {QStringLiteral("dismiss"), QStringLiteral("about")}},
        {&AppCommands::openCalendarApp, {QStringLiteral("dismiss"), QStringLiteral("calendar")}},
        {&AppCommands::quit, {QStringLiteral("quit")}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, since the list is shared and the comparison is exact.
        calls.clear();
        (commands.*c.command)();
        // Quit is the case without a "dismiss": the program ends, so no window takes over from the
        // panel.
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(AppCommandsTest, InstallsOnlyAWaitingUpdate) {
    commands.installUpdate();
    // With no version set, not even the dismissal runs.
    EXPECT_TRUE(calls.isEmpty());

    QSignalSpy changed(&commands, &AppCommands::pendingUpdateVersionChanged);
    commands.setPendingUpdateVersion(QStringLiteral("1.2"));
    // The same version again is no change, so the signal count stays at 1.
    commands.setPendingUpdateVersion(QStringLiteral("1.2"));
    EXPECT_EQ(changed.count(), 1);
    // Read by property name, the way a QML binding would reach it.
    EXPECT_EQ(commands.property("pendingUpdateVersion").toString(), QStringLiteral("1.2"));
    commands.installUpdate();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("dismiss"), QStringLiteral("install")}));
}

TEST(AppCommandsWithoutHandlers, DoNothingAndCannotOpenSettings) {
    AppCommands commands;
    // Tied to the openSettings handler: false while it is unset, true once it is given below.
    EXPECT_FALSE(commands.canOpenSettings());
    commands.openSettings();
    commands.openAbout();
    commands.openCalendarApp();
    commands.setPendingUpdateVersion(QStringLiteral("2.0"));
    commands.installUpdate();  // no update service: nothing to run

    QSignalSpy changed(&commands, &AppCommands::canOpenSettingsChanged);
    AppCommands::Handlers handlers;
    handlers.openSettings = [] {};
    commands.setHandlers(handlers);
    EXPECT_TRUE(commands.property("canOpenSettings").toBool());
    // Settings could already be opened, so giving the handlers again must not signal a second
    // time.
    commands.setHandlers(handlers);
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
