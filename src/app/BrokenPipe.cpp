/*
 * Catches SIGPIPE process-wide with an empty handler; SA_RESTART lets system calls the signal
 * interrupts resume.
 */
#include "app/BrokenPipe.h"

#include <csignal>

namespace quillet {
namespace {

void onBrokenPipe(int) {}

}  // namespace

void surviveBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace quillet
