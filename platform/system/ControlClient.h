#pragma once
// The other end of a program's control socket (ControlSocket): one request line sent, one
// reply line read, each within a deadline, and only from a program of this user.

#include <string>
#include <string_view>

namespace terrix::platform {

class ControlClient {
  public:
    enum class Outcome {
        Done,        // connected; or the request answered
        NotRunning,  // nothing listens there: no file, or one left by a program that ended
        Failed       // `why` says what went wrong
    };

    ControlClient() = default;
    ~ControlClient();
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    // Connects to the socket at `path`; a process of another user answering there is refused.
    Outcome Connect(const std::string& path, std::string& why);
    // Sends `request` and reads the reply's line (without its newline) within `timeoutMs`.
    Outcome Ask(std::string_view request, int timeoutMs, std::string& reply, std::string& why);
    // Waits for the program to close the connection; false when it has not within `timeoutMs`.
    bool AwaitClose(int timeoutMs);

  private:
    int fd_ = -1;
};

}  // namespace terrix::platform
