/*
 * Turns a desktop entry id or a MIME type into a started process. The public openers ask the
 * directory for an entry and pass it to launch(), which expands the command line, resolves the
 * program and hands a request to the launcher. Failures are logged and returned as an OpenResult,
 * so callers need no error handling beyond that value.
 */
#include "platform/workspace/ApplicationLauncher.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/workspace/ExecLine.h"
#include "platform/workspace/WorkspaceLog.h"

namespace quillet::workspace {

// The launcher is kept as a bare pointer and not owned, so a non-null one must outlive this
// object.
ApplicationLauncher::ApplicationLauncher(ApplicationDirectory directory, Launcher* launcher)
    : directory_(std::move(directory)), launcher_(launcher) {}

OpenResult ApplicationLauncher::openApplication(const QString& desktopEntryId) const {
    const auto entry = directory_.entry(desktopEntryId);
    if (!entry) {
        workspaceLog().info("No application %s", log::pub(desktopEntryId));
        return OpenResult::NotFound;
    }
    return launch(*entry);
}

OpenResult ApplicationLauncher::openDefaultApplication(const QString& mimeType) const {
    const auto entry = directory_.defaultApplication(mimeType);
    if (!entry) {
        workspaceLog().info("No application for %s", log::pub(mimeType));
        return OpenResult::NotFound;
    }
    return launch(*entry);
}

// Runs the same lookup as openDefaultApplication() without starting anything, so launching can
// still fail after a true result.
bool ApplicationLauncher::hasDefaultApplication(const QString& mimeType) const {
    return directory_.defaultApplication(mimeType).has_value();
}

OpenResult ApplicationLauncher::launch(const DesktopEntry& entry, const std::optional<QUrl>& target) const {
    auto arguments = ExecLine::argumentsFor(entry, target);
    if (!arguments) {
        workspaceLog().error("Cannot launch %s: unusable command line", log::pub(entry.id));
        return OpenResult::LaunchFailed;
    }
    // Prepending in reverse puts the emulator first: [top, -d] becomes [x-terminal-emulator, -e,
    // top, -d].
    if (entry.terminal) {
        arguments->prepend(QStringLiteral("-e"));
        arguments->prepend(QStringLiteral("x-terminal-emulator"));
    }
    // takeFirst() needs a non-empty list, which ExecLine ensures by refusing an empty expansion.
    // It also removes the program, leaving just its arguments for the request.
    const QString program = QStandardPaths::findExecutable(arguments->takeFirst());
    if (program.isEmpty()) {
        workspaceLog().error("Cannot launch %s: program not found", log::pub(entry.id));
        return OpenResult::LaunchFailed;
    }
    LaunchRequest request{program, *arguments, QString(), entry.id};
    // A Path folder that does not exist is ignored rather than failing the launch.
    if (!entry.workingDirectory.isEmpty() && QDir(entry.workingDirectory).exists()) {
        request.workingDirectory = entry.workingDirectory;
    }
    Launcher& launcher = launcher_ ? *launcher_ : Launcher::system();
    if (!launcher.startDetached(request)) {
        workspaceLog().error("Could not start %s", log::pub(entry.id));
        return OpenResult::LaunchFailed;
    }
    return OpenResult::Opened;
}

}  // namespace quillet::workspace
