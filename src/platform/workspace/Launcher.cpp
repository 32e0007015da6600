/*
 * Sends launch requests either to a real process starter or to a test recorder. Live captures form
 * a stack: the function-local static pointer holds the innermost one and each `previous_` the one
 * outside it, so captures must be destroyed in reverse order of construction.
 */
#include "platform/workspace/Launcher.h"

#include <QProcess>

namespace quillet::workspace {
namespace {

LaunchCapture*& activeCapture() {
    static LaunchCapture* capture = nullptr;
    return capture;
}

}  // namespace

Launcher& Launcher::system() {
    static ProcessLauncher process;
    if (LaunchCapture* capture = activeCapture()) return capture->recorder_;
    return process;
}

bool ProcessLauncher::startDetached(const LaunchRequest& request) {
    return QProcess::startDetached(request.program, request.arguments, request.workingDirectory);
}

bool RecordingLauncher::startDetached(const LaunchRequest& request) {
    requests.push_back(request);
    return succeeds;
}

LaunchCapture::LaunchCapture() : previous_(activeCapture()) { activeCapture() = this; }

LaunchCapture::~LaunchCapture() { activeCapture() = previous_; }

}  // namespace quillet::workspace
