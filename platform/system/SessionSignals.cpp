#include "platform/system/SessionSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace terrix::platform {

struct SessionSignals::Saved {
    sigset_t mask;  // the thread's mask before we blocked ours
};

namespace {

sigset_t Ours() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

std::unique_ptr<SessionSignals> SessionSignals::Open() {
    auto saved = std::make_unique<Saved>();
    const sigset_t ours = Ours();
    if (pthread_sigmask(SIG_BLOCK, &ours, &saved->mask) != 0) {
        return nullptr;
    }
    // A signal that is ignored (a program started with nohup, or in the background of a
    // script) stays ignored: the system discards it before it could be read.
    const int fd = signalfd(-1, &ours, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        pthread_sigmask(SIG_SETMASK, &saved->mask, nullptr);
        return nullptr;
    }
    return std::unique_ptr<SessionSignals>(new SessionSignals(fd, std::move(saved)));
}

SessionSignals::SessionSignals(int fd, std::unique_ptr<Saved> saved)
    : fd_(fd), saved_(std::move(saved)) {}

SessionSignals::~SessionSignals() {
    while (Take() != 0) {
    }
    close(fd_);
    pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
}

int SessionSignals::Take() {
    signalfd_siginfo info;
    for (;;) {
        const ssize_t got = read(fd_, &info, sizeof info);
        if (got == static_cast<ssize_t>(sizeof info)) {
            return static_cast<int>(info.ssi_signo);
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return 0;
    }
}

}  // namespace terrix::platform
