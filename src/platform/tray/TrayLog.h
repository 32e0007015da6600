#pragma once

#include "platform/log/Log.h"

namespace quillet {

// The tray item's log: com.fernhollow.Quillet [Tray].
const log::Logger& trayLog();

}  // namespace quillet
