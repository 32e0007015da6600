/*
 * Tests LoginItem at three levels: against a recording fake service, against
 * SystemLoginItemService with a real autostart folder, and through the LoginItemToggle view in a
 * window. In the first and third, a test sets the fake's status or error, drives the item or
 * clicks the view, then checks the item's state and the calls that reached the service. The item
 * keeps its own copy of the status, so a change made directly on the fake shows up after
 * refresh(), a request or the application becoming active. Test and item share the fake, which
 * lets a test change the answers while the item is alive.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <deque>
#include <memory>

#include "kit/LoginItem.h"
#include "kit/LoginItemService.h"
#include "support/TestEnvironment.h"

// Pulls in the statically linked QML module, so that the import of Quillet.Kit in show() resolves.
// The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace quillet {
namespace {

using S = LoginItemStatus;

// A service whose status and answers a test sets, recording each call.
class FakeService final : public LoginItemService {
public:
    // Status reads are recorded too, so a test can tell that the item asked again even when the
    // answer stayed the same.
    int status() override {
        calls << "status";
        return currentStatus;
    }
    // A set error is returned before the status is touched, so a failed registration leaves the
    // service as it was. On success the status changes at once, and the item's next read sees it.
    std::optional<LoginItemError> registerItem() override {
        calls << "register";
        if (registerError) return registerError;
        currentStatus = int(S::Enabled);
        return std::nullopt;
    }
    std::optional<LoginItemError> unregisterItem() override {
        calls << "unregister";
        if (unregisterError) return unregisterError;
        currentStatus = int(S::NotRegistered);
        return std::nullopt;
    }
    void openSettings() override { calls << "openSettings"; }

    // Drops the status reads by keeping the entries that do not start with "status". Tests can
    // then compare the exact order of requests without depending on how often the item reads the
    // status: calls of status, register, status give just register.
    QStringList actions() const { return QStringList(calls).filter(QRegularExpression("^(?!status)")); }

    // A plain int rather than the enum, so a test can also feed in numbers it has no enumerator
    // for, such as -1.
    int currentStatus = int(S::NotRegistered);
    // While set, each registerItem() call fails with this error; reset() makes the next one
    // succeed.
    std::optional<LoginItemError> registerError;
    std::optional<LoginItemError> unregisterError;
    QStringList calls;
};

// The test framework builds a new fixture for each test, so every test starts with an unregistered
// service, no errors and an empty call list.
class LoginItemTest : public testing::Test {
protected:
    LoginItemTest() : service(std::make_shared<FakeService>()) {}
    std::shared_ptr<FakeService> service;
};

// Emits the application's own signal by hand, which works without a window manager and leaves
// qGuiApp->applicationState() unchanged. Callers check the item on the next line without running
// the event loop, so the item has to react during the emit.
void becomeActive() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

TEST_F(LoginItemTest, StartsWithTheServicesStatusAndNoError) {
    service->currentStatus = int(S::Enabled);
    LoginItem item(service);
    EXPECT_EQ(item.status(), 1);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_FALSE(item.requiresApproval());
    EXPECT_FALSE(item.lastError());
    EXPECT_FALSE(item.failedRequest());
}

TEST_F(LoginItemTest, MessageFollowsTheStatusWhenThereIsNoError) {
    const std::pair<int, QString> cases[] = {
        {0, ""},
        {1, ""},
        {2, ""},
        {3, "The login item couldn’t be found."},
        {4, "The login item is unavailable."},
        {-1, "The login item is unavailable."},
    };
    // The status is set before the item is built because the constructor takes the first reading.
    // A new item for each row also means no error is left over to hide the status message.
    for (const auto& [status, message] : cases) {
        service->currentStatus = status;
        LoginItem item(service);
        EXPECT_EQ(item.message(), message) << status;
    }
}

TEST_F(LoginItemTest, TurningOnAndOff) {
    LoginItem item(service);
    QSignalSpy status(&item, &LoginItem::statusChanged);
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(service->actions(), (QStringList{"register", "unregister"}));
    // One signal for each real change: 0 to 1 on turning on, then 1 to 0 on turning off.
    EXPECT_EQ(status.count(), 2);
    EXPECT_FALSE(item.lastError());
}

TEST_F(LoginItemTest, TurningOnWhileApprovalIsRequiredOpensTheSettingsInstead) {
    service->currentStatus = int(S::RequiresApproval);
    LoginItem item(service);
    EXPECT_TRUE(item.requiresApproval());
    EXPECT_EQ(item.message(), "");
    item.setEnabled(true);
    // No "register" may appear here: with approval pending, the request is turned into opening the
    // settings, and that does not count as a failure.
    EXPECT_EQ(service->actions(), QStringList{"openSettings"});
    EXPECT_FALSE(item.lastError());
    // The user approves elsewhere and comes back.
    service->currentStatus = int(S::Enabled);
    becomeActive();
    EXPECT_TRUE(item.isEnabled());
}

TEST_F(LoginItemTest, FailedTurnOnIsKeptUntilTheItemIsEnabled) {
    service->registerError = LoginItemError{"Not allowed."};
    LoginItem item(service);
    QSignalSpy error(&item, &LoginItem::lastErrorChanged);
    QSignalSpy message(&item, &LoginItem::messageChanged);
    item.setEnabled(true);
    EXPECT_EQ(item.lastError(), LoginItemError{"Not allowed."});
    // failedRequest() is an optional bool holding the value that was asked for: true for a failed
    // turn-on, false for a failed turn-off, empty when nothing failed.
    EXPECT_EQ(item.failedRequest(), true);
    EXPECT_EQ(item.message(), "Not allowed.");
    EXPECT_EQ(error.count(), 1);
    EXPECT_EQ(message.count(), 1);
    item.refresh();  // still not registered: stays
    EXPECT_TRUE(item.lastError());
    service->currentStatus = int(S::Enabled);  // enabled elsewhere
    becomeActive();
    EXPECT_FALSE(item.lastError());
    EXPECT_FALSE(item.failedRequest());
    EXPECT_EQ(item.message(), "");
    // Two signals in all: one when the error appeared and one when it was cleared. The refresh()
    // in between changed nothing and must not add a third.
    EXPECT_EQ(error.count(), 2);
    EXPECT_EQ(message.count(), 2);
}

TEST_F(LoginItemTest, FailedTurnOffClearsOnNotRegisteredButNotOnNotFound) {
    service->currentStatus = int(S::Enabled);
    service->unregisterError = LoginItemError{"Busy."};
    LoginItem item(service);
    item.setEnabled(false);
    // An empty optional does not compare equal to false, so this proves that a failed turn-off was
    // recorded, not merely that nothing failed.
    EXPECT_EQ(item.failedRequest(), false);
    // Not found is not the state the user asked for, so the failed turn-off stays. Only the step
    // to not registered below fulfils the request and clears it.
    service->currentStatus = int(S::NotFound);
    item.refresh();
    EXPECT_TRUE(item.lastError());
    EXPECT_EQ(item.message(), "Busy.");  // the error outranks the status message
    service->currentStatus = int(S::NotRegistered);
    item.refresh();
    EXPECT_FALSE(item.lastError());
    EXPECT_FALSE(item.failedRequest());
}

TEST_F(LoginItemTest, TryAgainRepeatsWhatFailedOrTurnsOn) {
    {
        service->currentStatus = int(S::Enabled);
        service->unregisterError = LoginItemError{"Busy."};
        LoginItem item(service);
        item.setEnabled(false);
        // Forgets the failed attempt, so the list below holds just what retry() caused.
        service->calls.clear();
        service->unregisterError.reset();
        item.retry();
        EXPECT_EQ(service->actions(), QStringList{"unregister"});
        EXPECT_FALSE(item.lastError());
        EXPECT_FALSE(item.isEnabled());
    }
    {
        service->currentStatus = int(S::NotRegistered);
        service->calls.clear();
        LoginItem item(service);
        // With no failed request to repeat, retry() falls back to turning the item on.
        item.retry();
        EXPECT_EQ(service->actions(), QStringList{"register"});
        EXPECT_TRUE(item.isEnabled());
    }
}

TEST_F(LoginItemTest, SuccessAfterAFailureClearsIt) {
    service->registerError = LoginItemError{"Not allowed."};
    LoginItem item(service);
    item.setEnabled(true);
    service->registerError.reset();
    item.setEnabled(true);
    EXPECT_FALSE(item.lastError());
    EXPECT_FALSE(item.failedRequest());
    EXPECT_TRUE(item.isEnabled());
}

TEST_F(LoginItemTest, ReadingTheSameStatusTwiceNotifiesOnce) {
    LoginItem item(service);
    QSignalSpy status(&item, &LoginItem::statusChanged);
    service->currentStatus = int(S::Enabled);
    item.refresh();
    item.refresh();
    becomeActive();
    // Three readings of Enabled follow the change, two by refresh() and one by becoming active,
    // yet the first alone differs from the stored status.
    EXPECT_EQ(status.count(), 1);
    // Only becoming active reads again.
    service->currentStatus = int(S::NotRegistered);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // The service already says not registered; the item still answers from its stored status
    // because becoming inactive does not trigger a reading.
    EXPECT_TRUE(item.isEnabled());
}

// The service over a real autostart folder in the test's config home.
class SystemLoginItemServiceTest : public testing::Test {
protected:
    SystemLoginItemServiceTest() {
        program = test::privateRoot() + "/bin/quillet";
        QDir().mkpath(QFileInfo(program).absolutePath());
        QFile file(program);
        // Opening for writing creates the file, which must exist before its permissions can be
        // set. This is an EXPECT because the fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        folder = test::configHome() + "/autostart";
    }

    // The callback records the path instead of opening a file manager. It captures the fixture, so
    // the service must not outlive the test; the items holding it are locals of the test bodies.
    std::shared_ptr<SystemLoginItemService> makeService() {
        return std::make_shared<SystemLoginItemService>(
            AutostartEntry("com.fernhollow.Quillet.desktop", "Quillet", program, AutostartEntry::standardLocations()),
            [this](const QString& path) {
                opened << path;
                return true;
            });
    }

    QString program;
    QString folder;
    QStringList opened;
};

TEST_F(SystemLoginItemServiceTest, WritesAndRemovesTheAutostartEntry) {
    LoginItem item(makeService());
    EXPECT_EQ(item.status(), int(S::NotRegistered));
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(QFileInfo::exists(folder + "/com.fernhollow.Quillet.desktop"));
    item.setEnabled(false);
    EXPECT_EQ(item.status(), int(S::NotRegistered));
    EXPECT_FALSE(QFileInfo::exists(folder + "/com.fernhollow.Quillet.desktop"));
    EXPECT_FALSE(item.lastError());
}

TEST_F(SystemLoginItemServiceTest, MissingExecutableIsNotFound) {
    // Removed after the fixture created it and before the service is built, so the entry points at
    // a program that does not exist.
    QFile::remove(program);
    LoginItem item(makeService());
    EXPECT_EQ(item.status(), int(S::NotFound));
    EXPECT_EQ(item.message(), "The login item couldn’t be found.");
    item.setEnabled(true);
    // The message reads the same before and after the attempt, so failedRequest() is what shows
    // that turning on was tried and failed.
    EXPECT_EQ(item.failedRequest(), true);
    EXPECT_EQ(item.message(), "The login item couldn’t be found.");
}

TEST_F(SystemLoginItemServiceTest, OpenSettingsShowsTheAutostartFolder) {
    LoginItem item(makeService());
    item.openSettings();
    EXPECT_EQ(opened, QStringList{folder});
    // The fixture works out this folder's path but does not create it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The toggle view, with the software renderer so that it can be grabbed.
class LoginItemToggleTest : public LoginItemTest {
protected:
    // The graphics API has to be chosen before the first window starts the scene graph, hence once
    // for the suite and not in each test.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    LoginItemToggleTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    // The caller owns the window, while the window just points at the item. Tests therefore
    // declare the item first, so that the window is destroyed before it.
    std::unique_ptr<QQuickWindow> show(LoginItem& item, const QString& label = "Open at Login") {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Quillet.Kit
            ApplicationWindow {
                id: window
                required property LoginItem loginItem
                required property string label
                width: 420; height: 150; visible: true
                LoginItemToggle { x: 16; y: 12; width: 388; model: window.loginItem; label: window.label }
            })",
                          QUrl::fromLocalFile(test::privateRoot() + "/ToggleTest.qml"));
        // Required properties must have values at creation, so they are passed here; setting them
        // afterwards would be too late and creation would fail.
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{"loginItem", QVariant::fromValue(&item)}, {"label", label}})));
        // A QML error gives a null window. This records the reason and returns null, since ASSERT
        // cannot be used in a function that returns a value; the caller's ASSERT_TRUE then ends
        // the test.
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return window;
    }

    template <typename T = QQuickItem>
    static T* find(QQuickWindow& window, const char* name) {
        // Looks up by objectName and gives null when there is no match. Hidden rows are found as
        // well, which lets tests check that they are invisible.
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // Saves a picture for people to look at. It is not compared with a reference; the test fails
    // only if grabbing or saving fails.
    static void screenshot(QQuickWindow& window, const QString& name) {
        const QString dir = QStringLiteral(QUILLET_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QImage image = window.grabWindow();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir + "/" + name + ".png"));
    }

    // A fixture member, so it outlives the windows created from it, which are locals of the tests.
    QQmlEngine engine;
};

TEST_F(LoginItemToggleTest, ShowsTheSwitchAloneWhenAllIsWell) {
    service->currentStatus = int(S::Enabled);
    LoginItem item(service);
    auto window = show(item);
    ASSERT_TRUE(window);
    auto* toggle = find(*window, "loginItemSwitch");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->property("checked").toBool());
    // The form's row: the label at the leading side, the switch at the
    // trailing side, and the switch speaks the label.
    auto* label = find(*window, "loginItemLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), "Open at Login");
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    const QRectF labelBox = label->mapRectToScene(label->boundingRect());
    const QRectF switchBox = toggle->mapRectToScene(toggle->boundingRect());
    EXPECT_LT(labelBox.right(), switchBox.left());
    EXPECT_NEAR(switchBox.right(), 16 + 388, 0.5) << "at the trailing edge";
    // Turns accessibility on by hand, as no screen reader is there to do so, before asking for the
    // switch's interface.
    QAccessible::setActive(true);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Open at Login");
    EXPECT_FALSE(find(*window, "approvalRow")->isVisible());
    EXPECT_FALSE(find(*window, "messageRow")->isVisible());
    EXPECT_TRUE(service->calls.count("status") >= 2);  // refreshed as it came on screen
    screenshot(*window, "login-item-toggle-on");
}

TEST_F(LoginItemToggleTest, FlippingTheSwitchAsksTheModelAndFollowsIt) {
    service->registerError = LoginItemError{"The operation couldn’t be completed. <b>Denied</b>"};
    LoginItem item(service);
    auto window = show(item);
    ASSERT_TRUE(window);
    auto* toggle = find(*window, "loginItemSwitch");
    // The click takes window coordinates, so the switch's centre is mapped from its own
    // coordinates to the scene first.
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    EXPECT_EQ(service->actions(), QStringList{"register"});
    // The registration failed: the switch shows the model's state, the
    // failure shows as plain text with a way to try again.
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_TRUE(find(*window, "messageRow")->isVisible());
    auto* message = find(*window, "messageLabel");
    EXPECT_EQ(message->property("text").toString(), "The operation couldn’t be completed. <b>Denied</b>");
    EXPECT_EQ(message->property("textFormat").toInt(), int(Qt::PlainText));
    screenshot(*window, "login-item-toggle-error");

    service->registerError.reset();
    service->calls.clear();
    auto* tryAgain = find(*window, "tryAgainButton");
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      tryAgain->mapToScene(QPointF(tryAgain->width() / 2, tryAgain->height() / 2)).toPoint());
    EXPECT_EQ(service->actions(), QStringList{"register"});
    // The switch must still follow the model after the user has clicked it; a click that broke the
    // link to the model would leave it off here.
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_FALSE(find(*window, "messageRow")->isVisible());
}

TEST_F(LoginItemToggleTest, ShowsTheApprovalHintWhileApprovalIsRequired) {
    service->currentStatus = int(S::RequiresApproval);
    LoginItem item(service);
    auto window = show(item);
    ASSERT_TRUE(window);
    EXPECT_TRUE(find(*window, "approvalRow")->isVisible());
    EXPECT_FALSE(find(*window, "messageRow")->isVisible());
    auto* open = find(*window, "openSettingsButton");
    EXPECT_EQ(open->property("text").toString(), "Open Login Items Settings…");
    screenshot(*window, "login-item-toggle-approval");
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint());
    EXPECT_EQ(service->actions(), QStringList{"openSettings"});
}

TEST_F(LoginItemToggleTest, NotFoundShowsItsMessage) {
    service->currentStatus = int(S::NotFound);
    LoginItem item(service);
    auto window = show(item);
    ASSERT_TRUE(window);
    EXPECT_TRUE(find(*window, "messageRow")->isVisible());
    // No request has failed here, so the text comes from the status alone and the row must appear
    // without an error.
    EXPECT_EQ(find(*window, "messageLabel")->property("text").toString(), "The login item couldn’t be found.");
    screenshot(*window, "login-item-toggle-not-found");
}

}  // namespace
}  // namespace quillet
