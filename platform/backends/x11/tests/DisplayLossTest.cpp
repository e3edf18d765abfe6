// A program that loses its X server writes to a socket that the server no longer reads: that
// write must fail, not end the program by SIGPIPE before it has shut down.

#include "platform/backends/x11/DisplayLoss.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace terrix::platform {
namespace {

// Runs `body` in a child process; returns waitpid's status.
template <typename Body>
int InChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // As a program starts, whatever this test process set before.
        ::signal(SIGPIPE, SIG_DFL);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// 0 when a write to a pipe that nobody reads fails with EPIPE.
int WriteToABrokenPipe() {
    int ends[2];
    if (::pipe(ends) != 0) {
        return 2;
    }
    ::close(ends[0]);
    const char byte = 'x';
    return ::write(ends[1], &byte, 1) < 0 && errno == EPIPE ? 0 : 3;
}

TEST(DisplayLossTest, AWriteToABrokenConnectionFailsAndProgramsStartedGetTheUsualSignal) {
    // Without it, the default: the write ends the process.
    const int before = InChild([] { return WriteToABrokenPipe(); });
    ASSERT_TRUE(WIFSIGNALED(before) && WTERMSIG(before) == SIGPIPE) << before;

    const int with = InChild([] {
        DisplayLoss loss;
        return WriteToABrokenPipe();
    });
    EXPECT_TRUE(WIFEXITED(with) && WEXITSTATUS(with) == 0) << with;

    // A program started from one that watches for the loss gets SIGPIPE's default again.
    const int started = InChild([] {
        DisplayLoss loss;
        ::execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 0", static_cast<char*>(nullptr));
        return 4;
    });
    EXPECT_TRUE(WIFSIGNALED(started) && WTERMSIG(started) == SIGPIPE) << started;
}

}  // namespace
}  // namespace terrix::platform
