/*
 * Keeps the logger in a function-local static, which C++ initialises thread-safely.
 */
#include "quickentry/QuickEntryLog.h"

namespace quillet {

const log::Logger& quickEntryLog() {
    static const log::Logger logger(log::kAppSubsystem, "QuickEntry");
    return logger;
}

}  // namespace quillet
