#include "platform/system/ControlSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/ControlPlace.h"

namespace terrix::platform {
namespace {

constexpr int kBacklog = 8;

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
    if (path.size() > LongestSocketPath()) {
        return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool Bind(int fd, const sockaddr_un& address) {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Whether a process answers at the socket `address`: a connection is taken at once or
// refused at once, whatever the process is doing.
bool SomeoneAnswers(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) {
        return false;
    }
    const int result =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool answers = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(probe);
    return answers;
}

// Sends a short line without ever waiting; what does not fit at once is lost with the client.
void SendLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace

std::unique_ptr<ControlSocket> ControlSocket::Open(Backend& backend, const std::string& path,
                                                   Answer answer, std::string& why) {
    sockaddr_un address{};
    if (!AddressOf(path, address)) {
        why = path + " is longer than a socket's address can be (" +
              std::to_string(LongestSocketPath()) + " bytes)";
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        why = Reason("cannot make a socket", errno);
        return nullptr;
    }
    if (!Bind(fd, address)) {
        int error = errno;
        struct stat info {};
        if (error == EADDRINUSE && ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            if (SomeoneAnswers(address)) {
                why = "another process answers at " + path;
                ::close(fd);
                return nullptr;
            }
            // Left by an instance that ended without removing it.
            error = ::unlink(path.c_str()) == 0 && Bind(fd, address) ? 0 : errno;
        }
        if (error != 0) {
            why = Reason("cannot listen at " + path, error);
            ::close(fd);
            return nullptr;
        }
    }
    struct stat info {};
    // The folder keeps every other user out already; the socket's own mode says the same.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.c_str(), &info) != 0 ||
        ::listen(fd, kBacklog) != 0) {
        why = Reason("cannot listen at " + path, errno);
        ::unlink(path.c_str());
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<ControlSocket> socket(new ControlSocket(backend, path, fd, std::move(answer)));
    socket->device_ = info.st_dev;
    socket->inode_ = info.st_ino;
    return socket;
}

ControlSocket::ControlSocket(Backend& backend, std::string path, int fd, Answer answer)
    : backend_(backend), path_(std::move(path)), listener_(fd), answer_(std::move(answer)) {
    backend_.watched().Watch(listener_, [this] { Accept(); });
}

ControlSocket::~ControlSocket() {
    StopListening();
    while (!clients_.empty()) {
        Drop(clients_.back().fd);
    }
}

void ControlSocket::StopListening() {
    if (listener_ < 0) {
        return;
    }
    backend_.watched().Unwatch(listener_);
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
    ::close(listener_);
    listener_ = -1;
}

void ControlSocket::Accept() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return;  // none waiting, or one that went before it was taken
        }
        unsigned uid = 0;
        if (!PeerUser(fd, uid) || uid != ::geteuid()) {
            SendLine(fd, "refused: this program takes requests from its own user only");
            ::close(fd);
            continue;
        }
        Admit(fd);
    }
}

void ControlSocket::Admit(int fd) {
    DropStale();
    clients_.push_back(Client{fd, backend_.NowMicros(), {}, false});
    backend_.watched().Watch(fd, [this, fd] { Read(fd); });
}

void ControlSocket::DropStale() {
    const std::int64_t now = backend_.NowMicros();
    std::vector<int> stale;
    for (const Client& client : clients_) {
        if (!client.held && now - client.sinceMicros >= kClientMicros) {
            stale.push_back(client.fd);
        }
    }
    for (const int fd : stale) {
        Drop(fd);
    }
    while (clients_.size() >= kMostClients) {
        const auto oldest = std::find_if(clients_.begin(), clients_.end(),
                                         [](const Client& client) { return !client.held; });
        if (oldest == clients_.end()) {
            break;
        }
        Drop(oldest->fd);
    }
}

void ControlSocket::Drop(int fd) {
    backend_.watched().Unwatch(fd);
    ::close(fd);
    std::erase_if(clients_, [fd](const Client& client) { return client.fd == fd; });
}

void ControlSocket::Read(int fd) {
    const auto found = std::find_if(clients_.begin(), clients_.end(),
                                    [fd](const Client& c) { return c.fd == fd; });
    if (found == clients_.end()) {
        return;
    }
    char buffer[kLongestRequest];
    const std::size_t room = kLongestRequest - found->received.size();
    const ssize_t got = ::recv(fd, buffer, found->held ? sizeof buffer : room, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (got <= 0 || found->held) {
        // Gone; or a held client that speaks again, which it was not to do.
        Drop(fd);
        return;
    }
    found->received.append(buffer, static_cast<std::size_t>(got));
    const std::size_t newline = found->received.find('\n');
    if (newline == std::string::npos) {
        if (found->received.size() >= kLongestRequest) {
            SendLine(fd, "error: the request is longer than " +
                             std::to_string(kLongestRequest - 1) + " bytes");
            Drop(fd);
        }
        return;
    }
    std::string request = found->received.substr(0, newline);
    if (!request.empty() && request.back() == '\r') {
        request.pop_back();
    }
    if (listener_ < 0) {
        SendLine(fd, "error: the program is ending");
        Drop(fd);
        return;
    }
    const Reply reply = answer_(request);
    SendLine(fd, reply.line);
    if (!reply.last) {
        Drop(fd);
        return;
    }
    // Looked up again: the answer may have admitted or dropped clients meanwhile.
    for (Client& client : clients_) {
        if (client.fd == fd) {
            client.held = true;
        }
    }
    StopListening();
}

}  // namespace terrix::platform
