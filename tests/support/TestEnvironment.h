#pragma once

#include <QString>

// Every test runs with private folders so that nothing of the developer's own
// desktop or data is read or changed: XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR, HOME and QUILLET_CALENDARS all point into a
// fresh temporary folder that is made before each test and removed after it.
// The test-harness marker "XCTestConfigurationFilePath" is set, the Qt
// platform is offscreen, and no display or session bus is inherited.
// QUILLET_UPDATE_FEED_URL is set and empty, so nothing looks for updates.
namespace quillet::test {

// The root of the current test's private folders.
QString privateRoot();

// The calendar store root of the current test (not created: a test that wants
// an existing store makes it, so that "not determined" can be tested).
QString storeRoot();

// $XDG_CONFIG_HOME, $XDG_RUNTIME_DIR, $HOME of the current test (created).
QString configHome();
QString runtimeDir();
QString homeDir();

// Points every variable at a fresh set of folders. Called by the test main
// before each test; tests that start child processes may call it again.
void resetPrivateEnvironment();

}  // namespace quillet::test
