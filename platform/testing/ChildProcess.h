#pragma once

// A program run beside a test and spoken to through pipes, a line at a time, so that a test
// can watch what several processes share.

#include <string>
#include <vector>

namespace terrix::platform::testing {

class ChildProcess {
  public:
    // Starts `program` (a path) with `arguments`; see started().
    explicit ChildProcess(const std::string& program,
                          const std::vector<std::string>& arguments = {});
    // Ends its input and waits for it to end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Its process id while it runs, else -1.
    int pid() const { return pid_; }
    // Sends `line` and returns the line it answers, or "(no answer)" when none comes within
    // ten seconds or the program has ended.
    std::string Ask(const std::string& line);
    // Sends `line` without waiting for an answer; false when it cannot be sent.
    bool Send(const std::string& line);
    // The next line it writes, or "(no answer)" when none comes within ten seconds.
    std::string ReadLine();
    // What it writes comes from here, for a test that must do other work while it waits.
    int outputDescriptor() const { return from_; }
    // Sends it `signal` (SIGTERM, as `kill` does).
    void Signal(int signal);
    // Ends its input, waits for it to end and returns what it wrote on standard error.
    std::string Finish();
    // Ends it at once, as a crash would.
    void Kill();
    // Once it has ended: its exit code, or -1 when a signal ended it.
    int exitCode() const { return exitCode_; }

  private:
    void Reap();

    int pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    int errors_ = -1;
    int exitCode_ = -1;
};

// Runs `command` (its program found on PATH) to its end with this process's standard
// streams; true when it exits with 0.
bool RunToEnd(const std::vector<std::string>& command);

// What a program run to its end wrote, and how it ended: its exit code, or -1 when it could
// not be started or was ended by a signal.
struct Finished {
    int code = -1;
    std::string out;
    std::string err;
};
// Runs `command` (a path, then the arguments) to its end with no input, keeping what it
// writes.
Finished RunCapturing(const std::vector<std::string>& command);

}  // namespace terrix::platform::testing
