#pragma once

// The signals that end a session or a program (SIGTERM, SIGHUP, SIGINT), turned into a
// descriptor that the backend's wait reads instead of ending the process where it stands, so
// that the program's own shutdown runs. POSIX stays inside the .cpp.

#include <memory>

namespace terrix::platform {

class SessionSignals {
  public:
    // Catches the signals for the whole process, also those that it was started ignoring;
    // programs started later get their usual effect back when they start. `onArrival`, when given,
    // runs inside the signal handler at each arrival, wherever the program stands (inside a wait of
    // Xlib too): it must be safe there. At most one object at a time. Null when the system refuses;
    // the signals then act as usual.
    static std::unique_ptr<SessionSignals> Open(void (*onArrival)() = nullptr);
    // Gives the signals back as they were.
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // Readable when a signal has arrived.
    int Descriptor() const { return readFd_; }
    // Takes one signal that has arrived; returns its number, or 0 when none has.
    int Take();

  private:
    struct Saved;
    SessionSignals(int readFd, int writeFd, std::unique_ptr<Saved> saved);

    int readFd_ = -1;
    int writeFd_ = -1;
    std::unique_ptr<Saved> saved_;
};

}  // namespace terrix::platform
