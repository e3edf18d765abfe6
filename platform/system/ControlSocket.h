#pragma once
// A program's control socket: a Unix socket that takes short request lines from programs of
// the same user and answers each with one line. Its descriptors are watched with the
// backend's, so requests are served between messages, and nothing a client does can make
// the program wait: every connection is non-blocking, a request has a size limit, and a
// client that sends nothing is dropped when the next one comes after it has had its time.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Backend.h"

namespace terrix::platform {

class ControlSocket {
  public:
    struct Reply {
        std::string line;  // without its newline
        // The connection stays open, and the socket takes no other request, until it goes:
        // a client that asked the program to end learns so when the connection closes.
        bool last = false;
    };
    using Answer = std::function<Reply(const std::string& request)>;

    // The longest request line, its newline included.
    static constexpr std::size_t kLongestRequest = 128;
    // How long a client may keep its connection without a whole request, in microseconds.
    static constexpr std::int64_t kClientMicros = 2'000'000;
    // How many clients may wait for their answers at once; a newer one drops the oldest.
    static constexpr std::size_t kMostClients = 8;

    // Listens at `path`, in a folder that only this user may enter (FindControlPlace). A
    // socket there that nobody answers (left by a program that was killed) is replaced: only
    // the holder of the program's instance lock may call this. Null, with `why`, when it
    // cannot listen, or when another process answers there already.
    static std::unique_ptr<ControlSocket> Open(Backend& backend, const std::string& path,
                                               Answer answer, std::string& why);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    const std::string& path() const { return path_; }

  private:
    struct Client {
        int fd = -1;
        std::int64_t sinceMicros = 0;
        std::string received;
        bool held = false;  // answered with a last reply: kept open until the socket goes
    };

    ControlSocket(Backend& backend, std::string path, int fd, Answer answer);
    void Accept();
    void Read(int fd);
    void Admit(int fd);
    void Drop(int fd);
    // Makes room for one more client: the ones past their time go, then the oldest.
    void DropStale();
    // No more requests: the socket's file goes, so that no client finds it again.
    void StopListening();

    Backend& backend_;
    std::string path_;
    int listener_;
    dev_t device_ = 0;  // of the socket's file, so that only ours is removed
    ino_t inode_ = 0;
    Answer answer_;
    std::vector<Client> clients_;
};

}  // namespace terrix::platform
