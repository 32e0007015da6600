/*
 * Checks that a path is an existing folder, finds the application for "inode/directory" and
 * launches it with the folder as target.
 */
#include "platform/workspace/FolderOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/workspace/WorkspaceLog.h"

namespace quillet::workspace {

FolderOpener::FolderOpener(ApplicationLauncher launcher) : launcher_(std::move(launcher)) {}

OpenResult FolderOpener::open(const QString& folderPath) const {
    const QFileInfo info(folderPath);
    // Existence is tested before the type, so a missing path gives NotFound and not NotAllowed.
    if (folderPath.isEmpty() || !info.exists()) {
        workspaceLog().info("No folder to open at %s", folderPath);
        return OpenResult::NotFound;
    }
    if (!info.isDir()) {
        workspaceLog().error("Refused to open %s: not a folder", folderPath);
        return OpenResult::NotAllowed;
    }
    const auto handler = launcher_.directory().defaultApplication(QStringLiteral("inode/directory"));
    if (!handler) {
        workspaceLog().info("No application opens folders");
        return OpenResult::NotFound;
    }
    // The path is made absolute because the handler may start in a different working directory,
    // where a relative one would point elsewhere.
    return launcher_.launch(*handler, QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath())));
}

}  // namespace quillet::workspace
