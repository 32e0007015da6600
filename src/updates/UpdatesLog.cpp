/*
 * Gives the update code one shared logger, made on first use.
 */
#include "updates/UpdatesLog.h"

namespace quillet {

const log::Logger& updatesLog() {
    static const log::Logger logger(log::kUpdatesSubsystem, "Updater");
    return logger;
}

}  // namespace quillet
