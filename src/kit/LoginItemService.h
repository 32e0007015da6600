#pragma once

// What a `LoginItem` drives: the registration of the program as something
// that opens at login, on this system its XDG autostart entry.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/login/AutostartEntry.h"

namespace quillet {

// Registration states. A service may report a number outside these, which
// the login item treats as unrecognised.
enum class LoginItemStatus : int {
    NotRegistered = 0,
    Enabled = 1,
    RequiresApproval = 2,
    NotFound = 3,
};

// A failed register or unregister, with the sentence that the user sees.
struct LoginItemError {
    QString description;
    bool operator==(const LoginItemError&) const = default;
};

class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // The current status, one of `LoginItemStatus` as a number.
    virtual int status() = 0;
    virtual std::optional<LoginItemError> registerItem() = 0;
    virtual std::optional<LoginItemError> unregisterItem() = 0;
    // Shows the user where login items are kept.
    virtual void openSettings() = 0;
};

// The program's own autostart entry. Never requires approval. Its settings
// are the autostart folder, opened in the file manager.
class SystemLoginItemService final : public LoginItemService {
public:
    // Opens a folder; the workspace layer's folder opener unless a test
    // gives another. Returns whether it was opened.
    using FolderOpener = std::function<bool(const QString& folder)>;

    explicit SystemLoginItemService(AutostartEntry entry, FolderOpener openFolder = {});

    // This program's entry: named after its bundle identifier, starting the
    // running executable.
    static std::shared_ptr<SystemLoginItemService> forRunningProgram();

    int status() override;
    std::optional<LoginItemError> registerItem() override;
    std::optional<LoginItemError> unregisterItem() override;
    void openSettings() override;

private:
    AutostartEntry entry_;
    FolderOpener openFolder_;
};

}  // namespace quillet
