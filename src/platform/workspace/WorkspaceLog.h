#pragma once

#include "platform/log/Log.h"

namespace quillet::workspace {

// The log of this layer: "com.fernhollow.Quillet", category "Workspace".
const log::Logger& workspaceLog();

}  // namespace quillet::workspace
