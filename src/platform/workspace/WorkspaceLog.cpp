/*
 * Creates the layer's one shared logger on the first call.
 */
#include "platform/workspace/WorkspaceLog.h"

namespace quillet::workspace {

const log::Logger& workspaceLog() {
    static const log::Logger instance(log::kAppSubsystem, "Workspace");
    return instance;
}

}  // namespace quillet::workspace
