/*
 * Runs program-wide commands through handlers installed from outside, so this object knows nothing
 * of windows or panels itself. Opening commands dismiss the panel first and then call their own
 * handler. An empty handler is skipped, except that quitting falls back to the application object.
 */
#include "app/model/AppCommands.h"

#include <QCoreApplication>

#include "platform/log/Log.h"

namespace quillet {
namespace {

const log::Logger& commandsLog() {
    static const log::Logger logger(log::kAppSubsystem, "App");
    return logger;
}

void run(const std::function<void()>& handler) {
    if (handler) handler();
}

}  // namespace

AppCommands::AppCommands(QObject* parent) : QObject(parent) {}

AppCommands::~AppCommands() = default;

void AppCommands::setHandlers(Handlers handlers) {
    const bool couldOpen = canOpenSettings();
    handlers_ = std::move(handlers);
    // Compared before and after the swap: replacing one settings handler with another leaves the
    // property true and signals nothing.
    if (couldOpen != canOpenSettings()) emit canOpenSettingsChanged();
}

bool AppCommands::canOpenSettings() const {
    return bool(handlers_.openSettings);
}

void AppCommands::setPendingUpdateVersion(const QString& version) {
    if (version == pendingUpdateVersion_) return;
    pendingUpdateVersion_ = version;
    emit pendingUpdateVersionChanged();
}

void AppCommands::openSettings() {
    run(handlers_.dismissPanel);
    run(handlers_.openSettings);
}

void AppCommands::openAbout() {
    run(handlers_.dismissPanel);
    run(handlers_.openAbout);
}

void AppCommands::openCalendarApp() {
    run(handlers_.dismissPanel);
    run(handlers_.openCalendarApp);
}

void AppCommands::quit() {
    commandsLog().notice("Quitting");
    if (handlers_.quit) handlers_.quit();
    else QCoreApplication::quit();
}

void AppCommands::installUpdate() {
    // Tested before the panel is dismissed, so a command with nothing to show leaves the panel
    // open.
    if (pendingUpdateVersion_.isEmpty() || !handlers_.installUpdate) return;
    run(handlers_.dismissPanel);
    handlers_.installUpdate();
}

}  // namespace quillet
