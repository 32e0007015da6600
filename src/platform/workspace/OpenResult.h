#pragma once

namespace quillet::workspace {

// How an attempt to open something through the desktop ended.
enum class OpenResult {
    Opened,        // a handler was started
    NotAUrl,       // invalid, or without a scheme
    NotAllowed,    // the scheme is not on the allow-list (or the target is of a refused kind)
    NotFound,      // no application, handler or folder for it
    LaunchFailed,  // the handler exists but could not be started, or cannot take the target
};

constexpr bool succeeded(OpenResult result) { return result == OpenResult::Opened; }

const char* describe(OpenResult result);

}  // namespace quillet::workspace
