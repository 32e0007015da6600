#pragma once

#include "platform/log/Log.h"

namespace quillet {

// The quick entry's log: the app's subsystem, category "QuickEntry"; made on
// first use and shared by the whole quick entry.
const log::Logger& quickEntryLog();

}  // namespace quillet
