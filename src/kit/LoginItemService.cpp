/*
 * Backs the login item with an autostart entry: the entry's state is turned into a status number,
 * and the text of a failed change into an error. No status is kept here, so a caller that has
 * switched the entry on or off has to ask again to see the result.
 */
#include "kit/LoginItemService.h"

#include <QDir>

#include "platform/app/AppInfo.h"
#include "platform/log/Log.h"
#include "platform/workspace/FolderOpener.h"

namespace quillet {
namespace {

const log::Logger& loginLog() {
    static const log::Logger logger(log::kKitSubsystem, "LoginItem");
    return logger;
}

// Success is the empty optional. The test is on the optional and not on its text, so a failure
// with an empty sentence still counts as one.
std::optional<LoginItemError> asError(const std::optional<QString>& failure) {
    if (!failure) return std::nullopt;
    return LoginItemError{*failure};
}

}  // namespace

SystemLoginItemService::SystemLoginItemService(AutostartEntry entry, FolderOpener openFolder)
    : entry_(std::move(entry)), openFolder_(std::move(openFolder)) {
    // An empty std::function throws when called, so the default goes in here and openSettings()
    // can call the opener unchecked.
    if (!openFolder_) {
        openFolder_ = [](const QString& folder) {
            return workspace::succeeded(workspace::FolderOpener().open(folder));
        };
    }
}

std::shared_ptr<SystemLoginItemService> SystemLoginItemService::forRunningProgram() {
    return std::make_shared<SystemLoginItemService>(
        AutostartEntry::forRunningProgram(AppInfo::bundleIdentifier(), AppInfo::displayName()));
}

int SystemLoginItemService::status() {
    switch (entry_.state()) {
        case AutostartEntry::State::Enabled: return int(LoginItemStatus::Enabled);
        case AutostartEntry::State::Disabled: return int(LoginItemStatus::NotRegistered);
        case AutostartEntry::State::ExecutableMissing: return int(LoginItemStatus::NotFound);
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new state is left out.
    return int(LoginItemStatus::NotFound);
}

std::optional<LoginItemError> SystemLoginItemService::registerItem() { return asError(entry_.enable()); }

std::optional<LoginItemError> SystemLoginItemService::unregisterItem() { return asError(entry_.disable()); }

void SystemLoginItemService::openSettings() {
    // The folder may not exist before the first entry; the file manager
    // needs one to show.
    QDir().mkpath(entry_.userFolder());
    if (!openFolder_(entry_.userFolder())) loginLog().error("Could not open the autostart folder %s", entry_.userFolder());
}

}  // namespace quillet
