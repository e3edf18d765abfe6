#include "platform/os/SessionSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>

namespace terrix::platform {
namespace {

constexpr std::array<int, 3> kOurs = {SIGTERM, SIGHUP, SIGINT};

// A signal handler reaches only static storage: where it writes the signal's number, and what
// it runs besides. Set while an object exists, which is once per process at most.
std::atomic<int> arrivalFd{-1};
std::atomic<void (*)()> arrivalHook{nullptr};

void OnSignal(int signal) {
    const int savedErrno = errno;
    const int fd = arrivalFd.load();
    if (fd >= 0) {
        const auto number = static_cast<unsigned char>(signal);
        // A full pipe holds enough arrivals already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    if (void (*hook)() = arrivalHook.load(); hook != nullptr) {
        hook();
    }
    errno = savedErrno;
}

}  // namespace

struct SessionSignals::Saved {
    std::array<struct sigaction, kOurs.size()> actions{};
    std::array<bool, kOurs.size()> caught{};
};

std::unique_ptr<SessionSignals> SessionSignals::Open(void (*onArrival)()) {
    assert(arrivalFd.load() < 0 && "one SessionSignals at a time");
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return nullptr;
    }
    arrivalFd.store(fds[1]);
    arrivalHook.store(onArrival);
    auto saved = std::make_unique<Saved>();
    for (std::size_t i = 0; i < kOurs.size(); ++i) {
        // Caught, not blocked: a wait inside Xlib on a server that has stopped must not keep
        // the signal from being seen. Caught whatever the parent left: the background jobs of
        // a script start with SIGINT ignored, and Ctrl+C to them must still end the program.
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(kOurs[i], &action, &saved->actions[i]) == 0) {
            saved->caught[i] = true;
        }
    }
    return std::unique_ptr<SessionSignals>(new SessionSignals(fds[0], fds[1], std::move(saved)));
}

SessionSignals::SessionSignals(int readFd, int writeFd, std::unique_ptr<Saved> saved)
    : readFd_(readFd), writeFd_(writeFd), saved_(std::move(saved)) {}

SessionSignals::~SessionSignals() {
    for (std::size_t i = 0; i < kOurs.size(); ++i) {
        if (saved_->caught[i]) {
            ::sigaction(kOurs[i], &saved_->actions[i], nullptr);
        }
    }
    arrivalHook.store(nullptr);
    arrivalFd.store(-1);
    ::close(writeFd_);
    ::close(readFd_);
}

int SessionSignals::Take() {
    unsigned char number = 0;
    for (;;) {
        const ssize_t got = ::read(readFd_, &number, 1);
        if (got == 1) {
            return number;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return 0;
    }
}

}  // namespace terrix::platform
