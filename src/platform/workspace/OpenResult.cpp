/*
 * Maps each result to a fixed English text. The return after the switch covers a value cast from
 * outside the enumeration; with no `default` label, compilers can warn when a new enumerator is
 * not handled.
 */
#include "platform/workspace/OpenResult.h"

namespace quillet::workspace {

const char* describe(OpenResult result) {
    switch (result) {
        case OpenResult::Opened: return "opened";
        case OpenResult::NotAUrl: return "not a URL";
        case OpenResult::NotAllowed: return "not allowed";
        case OpenResult::NotFound: return "not found";
        case OpenResult::LaunchFailed: return "launch failed";
    }
    return "unknown";
}

}  // namespace quillet::workspace
