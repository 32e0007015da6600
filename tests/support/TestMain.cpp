// Shared main of every test executable: private folders for every test, the
// offscreen Qt platform, no inherited display or session bus, and the
// test-harness marker.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>

#include "support/TestEnvironment.h"

namespace {

class PrivateEnvironmentListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { quillet::test::resetPrivateEnvironment(); }
};

void isolateProcess() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XCTestConfigurationFilePath", "quillet-tests");
    // No real desktop: no display, no Wayland socket, no session bus.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qunsetenv("QUILLET_LOG_PRIVATE");
    // Tests pin their own locale and zone where they depend on them; the rest
    // run in a known one.
    if (qEnvironmentVariableIsEmpty("QUILLET_TEST_KEEP_TZ")) qputenv("TZ", "Europe/Berlin");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    quillet::test::resetPrivateEnvironment();
}

}  // namespace

int main(int argc, char** argv) {
    isolateProcess();
    testing::InitGoogleMock(&argc, argv);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    testing::UnitTest::GetInstance()->listeners().Append(new PrivateEnvironmentListener);
    return RUN_ALL_TESTS();
}
