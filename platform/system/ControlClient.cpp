/*
 * Talks to a running program over a Unix socket: connect, send one line, read one line back, then
 * optionally wait for the other end to close. Connect has to return Done before Ask or AwaitClose
 * is called, since both work on the descriptor it leaves in fd_. The socket never blocks; waiting
 * happens in poll, against a deadline fixed once at the start of a call, so many small reads
 * cannot stretch the timeout.
 */
#include "platform/system/ControlClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/os/ControlPlace.h"
#include "platform/system/ControlSocket.h"

namespace terrix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, at least 0.
int Left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool Ready(int fd, short events, Clock::time_point deadline) {
    // A signal only restarts the wait, with the time left worked out anew. A hang-up or error also
    // counts as ready, because poll reports those unasked; the recv that follows tells them apart.
    for (;;) {
        pollfd entry{fd, events, 0};
        const int result = ::poll(&entry, 1, Left(deadline));
        if (result > 0) {
            return true;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

ControlClient::~ControlClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

ControlClient::Outcome ControlClient::Connect(const std::string& path, std::string& why) {
    if (path.size() > LongestSocketPath()) {
        why = path + " is longer than a socket's address can be";
        return Outcome::Failed;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Non-blocking: a program that does not take connections now (stopped, or its queue full)
    // is said to be so at once, never waited for.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        why = std::string("cannot make a socket: ") + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved at once, because building the message below may change errno.
        const int error = errno;
        if (error == ENOENT || error == ECONNREFUSED) {
            return Outcome::NotRunning;
        }
        why = error == EAGAIN ? "the program at " + path + " takes no connections now"
                              : "cannot connect to " + path + ": " + std::strerror(error);
        return Outcome::Failed;
    }
    unsigned uid = 0;
    // The peer's user is checked before a request is sent, so another user's process gets none of
    // it.
    if (!PeerUser(fd_, uid)) {
        why = "cannot tell who answers at " + path;
        return Outcome::Failed;
    }
    if (uid != ::geteuid()) {
        why = "a process of another user (uid " + std::to_string(uid) + ") answers at " + path;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

ControlClient::Outcome ControlClient::Ask(std::string_view request, int timeoutMs,
                                          std::string& reply, std::string& why) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string line = std::string(request) + "\n";
    // The limit counts the newline too. Sending does not wait: a full buffer or a partly sent line
    // is a failure, and MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that
    // would end this process.
    if (line.size() > ControlSocket::kLongestRequest ||
        ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
            static_cast<ssize_t>(line.size())) {
        why = "the request could not be sent";
        return Outcome::Failed;
    }
    reply.clear();
    // A reply is one short line; anything longer is not one of ours.
    constexpr std::size_t kLongestReply = 4096 + 256;
    // The line may arrive in pieces, so reading goes on until a newline is in.
    while (reply.find('\n') == std::string::npos) {
        if (!Ready(fd_, POLLIN, deadline)) {
            why = "no answer within " + std::to_string(timeoutMs) + " ms";
            return Outcome::Failed;
        }
        char buffer[512];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        // An end of the stream before the newline fails even if part of a reply has arrived.
        if (got <= 0) {
            why = "the program closed the connection without an answer";
            return Outcome::Failed;
        }
        reply.append(buffer, static_cast<std::size_t>(got));
        if (reply.size() > kLongestReply) {
            why = "the answer is too long";
            return Outcome::Failed;
        }
    }
    // Drops the newline and whatever came after it in the same read.
    reply.erase(reply.find('\n'));
    return Outcome::Done;
}

bool ControlClient::AwaitClose(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!Ready(fd_, POLLIN, deadline)) {
            return false;
        }
        char buffer[256];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // An error such as a reset connection counts as closed too; bytes that still arrive are
        // thrown away and the wait goes on.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return true;
        }
    }
}

}  // namespace terrix::platform
