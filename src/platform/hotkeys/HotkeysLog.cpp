/*
 * Builds one logger on the first call and returns it afterwards.
 */
#include "platform/hotkeys/HotkeysLog.h"

namespace quillet {

const log::Logger& hotkeysLog() {
    static const log::Logger instance(log::kAppSubsystem, "GlobalShortcuts");
    return instance;
}

}  // namespace quillet
