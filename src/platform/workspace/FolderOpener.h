#pragma once

// Opens a folder in the file manager: the default handler of
// "inode/directory". Only existing folders are opened; a file is refused, so
// that no file of ours reaches another application this way.

#include <QString>

#include "platform/workspace/ApplicationLauncher.h"
#include "platform/workspace/OpenResult.h"

namespace quillet::workspace {

class FolderOpener {
public:
    explicit FolderOpener(ApplicationLauncher launcher = ApplicationLauncher());

    // NotFound when the folder does not exist or no file manager is set;
    // NotAllowed when the path is not a folder.
    OpenResult open(const QString& folderPath) const;

private:
    ApplicationLauncher launcher_;
};

}  // namespace quillet::workspace
