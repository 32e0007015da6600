// A write to a pipe nobody reads any more, as the log's write to an
// inherited standard error whose reader went away: it fails, and the
// process goes on; programs started afterwards still get the default.

#include "app/BrokenPipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process with SIGPIPE at its default, as a program
// starts; the child's exit status.
template <typename F>
int inChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(BrokenPipe, AWriteWithoutAReaderFailsAndTheProcessGoesOn) {
    const int status = inChild([] {
        quillet::surviveBrokenPipes();
        int ends[2];
        if (::pipe(ends) != 0) return 2;
        ::close(ends[0]);
        const ssize_t written = ::write(ends[1], "log line\n", 9);
        return written < 0 && errno == EPIPE ? 0 : 3;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BrokenPipe, ProgramsStartedAfterwardsKeepTheDefault) {
    const int status = inChild([] {
        quillet::surviveBrokenPipes();
        int ends[2];
        if (::pipe(ends) != 0) return 2;
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::execl("/bin/cat", "cat", "/proc/self/status", static_cast<char*>(nullptr));
            ::_exit(4);
        }
        ::close(ends[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
        ::waitpid(reader, nullptr, 0);
        const size_t at = text.find("SigIgn:\t");
        if (at == std::string::npos) return 5;
        const unsigned long long ignored = std::stoull(text.substr(at + 8, 16), nullptr, 16);
        return (ignored & (1ULL << (SIGPIPE - 1))) == 0 ? 0 : 6;
    });
    ASSERT_FALSE(WIFSIGNALED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "5: no SigIgn line; 6: SIGPIPE is ignored in the started program";
}

}  // namespace
