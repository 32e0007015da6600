/*
 * Builds the tray's logger on first use and hands out that one.
 */
#include "platform/tray/TrayLog.h"

namespace quillet {

const log::Logger& trayLog() {
    static const log::Logger instance(log::kAppSubsystem, "Tray");
    return instance;
}

}  // namespace quillet
