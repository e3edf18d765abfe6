#pragma once

// The signals that end a session or a program (SIGTERM, SIGHUP, SIGINT), read from a
// descriptor in the backend's wait instead of ending the process where it stands, so that
// the program's own shutdown runs. POSIX stays inside the .cpp.

#include <memory>

namespace terrix::platform {

class SessionSignals {
  public:
    // Blocks the signals for this thread, and so for the threads it starts later: call it
    // before SDL starts any. Programs started from here on inherit the block: give them a
    // mask of their own (posix_spawnattr_setsigmask). Null when the system refuses; the
    // signals then act as usual.
    static std::unique_ptr<SessionSignals> Open();
    // Gives the signals back as they were; one that arrived meanwhile and was not taken is
    // taken first, so that it does not end the process during its shutdown.
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // Readable when a signal has arrived.
    int Descriptor() const { return fd_; }
    // Takes one signal that has arrived; returns its number, or 0 when none has.
    int Take();

  private:
    struct Saved;
    SessionSignals(int fd, std::unique_ptr<Saved> saved);

    int fd_ = -1;
    std::unique_ptr<Saved> saved_;
};

}  // namespace terrix::platform
