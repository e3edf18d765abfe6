/*
 * Runs other programs for tests and exchanges text with them through pipes. A ChildProcess stays
 * up for a conversation: lines go to its input and come back from its output, until Finish or Kill
 * ends it and Reap collects the exit code. RunToEnd and RunCapturing instead run one command to
 * its end, the first giving only success or failure, the second its output, errors and exit code.
 * Each child starts through posix_spawn with its signals unblocked.
 */
#include "platform/testing/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace terrix::platform::testing {
namespace {

// The limit for a single wait, not for a whole answer: ReadLine waits anew for each character.
constexpr int kAnswerWaitMs = 10'000;

// The argument vector of a command, pointing into `command`, which must outlive it.
std::vector<char*> ArgumentVector(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    return argv;
}

// A program beside a test starts with no signal blocked, whatever the test blocks (the
// desktop backend blocks the session's signals to read them itself), so that it ends on them.
class UnblockedSignals {
  public:
    UnblockedSignals() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        // The empty mask set above counts only with this flag; without it the child would inherit
        // the test's mask.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
    }
    ~UnblockedSignals() { posix_spawnattr_destroy(&attributes_); }
    UnblockedSignals(const UnblockedSignals&) = delete;
    UnblockedSignals& operator=(const UnblockedSignals&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// The -1 marks the descriptor as closed, so a second call does nothing and cannot close a number
// reused since.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of other children, which would otherwise hold this
    // one's input open. The copies made by dup2 lose the flag, so the child keeps just 0, 1 and 2.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgumentVector(command);
    pid_t pid = 0;
    const UnblockedSignals attributes;
    const bool spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, attributes.get(), argv.data(), environ) == 0;
    // The child's ends are closed on this side next. While the test held a write end itself,
    // reading would never come to the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    to_ = in[1];
    from_ = out[0];
    errors_ = err[0];
    // Signal, Kill and Reap act only on a pid above 0; kill with -1 would reach every process the
    // user may signal.
    pid_ = spawned ? pid : -1;
}

// The input is closed before waiting, so a child that reads until its input ends can finish. Reap
// waits without a limit.
ChildProcess::~ChildProcess() {
    CloseIfOpen(to_);
    CloseIfOpen(from_);
    CloseIfOpen(errors_);
    Reap();
}

std::string ChildProcess::Ask(const std::string& line) {
    return Send(line) ? ReadLine() : "(no answer)";
}

bool ChildProcess::Send(const std::string& line) {
    const std::string sent = line + "\n";
    // The line must go out in one write; a partial one counts as a failure.
    return to_ >= 0 && ::write(to_, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size());
}

std::string ChildProcess::ReadLine() {
    std::string answer;
    for (;;) {
        pollfd fd{from_, POLLIN, 0};
        char c = 0;
        // Reads one byte at a time so that nothing after the newline is taken from the next
        // answer. A timeout or the end of the stream drops what has been read so far.
        if (::poll(&fd, 1, kAnswerWaitMs) != 1 || ::read(from_, &c, 1) != 1) {
            return "(no answer)";
        }
        if (c == '\n') {
            return answer;
        }
        answer += c;
    }
}

std::string ChildProcess::Finish() {
    // Closed first, because a child waiting for more input would never end its error stream.
    CloseIfOpen(to_);
    std::string errors;
    while (errors_ >= 0) {
        pollfd fd{errors_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, kAnswerWaitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[512];
        // A timeout counts as 0 bytes, the same as the end of the stream, and so ends the loop.
        const ssize_t got = ready == 1 ? ::read(errors_, buffer, sizeof buffer) : 0;
        if (got > 0) {
            errors.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            CloseIfOpen(errors_);
        }
    }
    CloseIfOpen(from_);
    Reap();
    return errors;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
    // Even a killed child has to be waited for, or it would remain as a zombie.
    Reap();
    CloseIfOpen(to_);
}

void ChildProcess::Reap() {
    if (pid_ > 0) {
        int status = 0;
        pid_t ended = -1;
        do {
            ended = ::waitpid(pid_, &status, 0);
        } while (ended < 0 && errno == EINTR);
        // A child ended by a signal has no exit status and gives -1.
        exitCode_ = ended == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
}

bool RunToEnd(const std::vector<std::string>& command) {
    if (command.empty()) {
        return false;
    }
    std::vector<char*> argv = ArgumentVector(command);
    pid_t pid = 0;
    const UnblockedSignals attributes;
    // Looks the program up in PATH and leaves it the test's own input and output.
    if (::posix_spawnp(&pid, command.front().c_str(), nullptr, attributes.get(), argv.data(),
                       environ) != 0) {
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Finished RunCapturing(const std::vector<std::string>& command) {
    Finished finished;
    int out[2];
    int err[2];
    if (command.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        return finished;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input finds the end at once instead of taking the test's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv = ArgumentVector(command);
    pid_t pid = 0;
    const UnblockedSignals attributes;
    const bool spawned = ::posix_spawn(&pid, command.front().c_str(), &actions, attributes.get(),
                                       argv.data(), environ) == 0;
    // With the write ends closed next, the loop below can see both streams end, and does so at
    // once if nothing was started.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // Both streams read as they come, so that neither pipe fills up while the other is read.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&finished.out, &finished.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // poll skips a negative descriptor and reports 0 for it, so a finished stream no
            // longer wakes the loop.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Finds something to close only when poll itself failed and broke off the loop.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    if (!spawned) {
        return finished;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return finished;
        }
    }
    // After a death by signal the code keeps the value it started with.
    if (WIFEXITED(status)) {
        finished.code = WEXITSTATUS(status);
    }
    return finished;
}

}  // namespace terrix::platform::testing
