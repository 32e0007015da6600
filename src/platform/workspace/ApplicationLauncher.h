#pragma once

// Launching applications by desktop entry: by id, as the default handler of a
// MIME type, or with one file or URL for it to open. The command comes from
// the entry's Exec line as an argument list (see ExecLine); it is started
// detached, never through a shell. Applications opened by id or MIME type get
// no file: our own calendar files are never handed to another program.

#include <QString>
#include <QUrl>
#include <optional>

#include "platform/workspace/ApplicationDirectory.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/Launcher.h"
#include "platform/workspace/OpenResult.h"

namespace quillet::workspace {

class ApplicationLauncher {
public:
    // `launcher` null: Launcher::system() at the time of each launch.
    explicit ApplicationLauncher(ApplicationDirectory directory = {}, Launcher* launcher = nullptr);

    const ApplicationDirectory& directory() const { return directory_; }

    // Opens the application, without arguments. NotFound when no launchable
    // entry has the id ("org.gnome.Calendar" or "org.gnome.Calendar.desktop").
    OpenResult openApplication(const QString& desktopEntryId) const;

    // Opens the default application of the MIME type, without arguments
    // ("text/calendar" for the calendar application). NotFound when none.
    OpenResult openDefaultApplication(const QString& mimeType) const;
    bool hasDefaultApplication(const QString& mimeType) const;

    // Starts `entry` with `target` (or nothing) for it to open. A Terminal
    // entry runs in x-terminal-emulator. LaunchFailed when the Exec line is
    // malformed or cannot take the target, the program is missing, or the
    // process does not start.
    OpenResult launch(const DesktopEntry& entry, const std::optional<QUrl>& target = std::nullopt) const;

private:
    ApplicationDirectory directory_;
    Launcher* launcher_;
};

}  // namespace quillet::workspace
