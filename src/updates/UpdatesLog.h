#pragma once

// The update module's log: subsystem "HalyardUpdates", category "Updater".

#include "platform/log/Log.h"

namespace quillet {

const log::Logger& updatesLog();

}  // namespace quillet
