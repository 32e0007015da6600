#pragma once

#include "platform/log/Log.h"

namespace quillet {

// The global shortcuts' log: com.fernhollow.Quillet [GlobalShortcuts].
const log::Logger& hotkeysLog();

}  // namespace quillet
