#pragma once

// The program writes its log to the standard error it was given. When
// nothing reads that any more (a copy started by an update inherits the
// old copy's channels, whose reader may go with the old copy), a write
// there must fail quietly rather than end the program with SIGPIPE.

namespace quillet {

// From now on a write to a pipe or socket without a reader fails with
// EPIPE instead of ending the process. Programs this one starts still get
// the default SIGPIPE: the signal is caught by a handler that does nothing
// (handlers do not survive exec), not ignored (which would be inherited).
void surviveBrokenPipes();

}  // namespace quillet
