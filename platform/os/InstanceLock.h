#pragma once

// Whether another instance of a program runs for this user on this display: a lock on a
// file of the user's own, held by the first instance for the rest of its life. The system
// lets go of it when the process ends, however it ends, so a crash leaves nothing behind
// that would keep the program from starting again.

#include <string>
#include <string_view>

namespace terrix::platform {

class InstanceLock {
  public:
    enum class Outcome {
        Taken,          // no other instance runs: this process holds the lock from now on
        HeldByAnother,  // another instance (or an earlier taker in this process) holds it
        Unavailable     // the lock file could not be made safely; `why` says what was refused
    };
    struct Result {
        Outcome outcome = Outcome::Unavailable;
        std::string path;  // the lock file
        std::string why;
        // HeldByAnother: the process that its holder wrote into the lock file; 0 when the
        // file does not name one.
        long holder = 0;
    };

    // Takes the lock of `program` on `display` in the user's folder for them:
    // $XDG_RUNTIME_DIR/terrix, or /tmp/terrix-<uid> where there is no runtime folder.
    static Result Take(std::string_view program, std::string_view display);
    // The same in the folder that `runtimeDir` (the value of XDG_RUNTIME_DIR, or null) and
    // `tmpRoot` (the folder for the fallback) give.
    static Result TakeIn(const char* runtimeDir, const std::string& tmpRoot,
                         std::string_view program, std::string_view display);

    // The lock file's name: "<program>@<display>.lock", with every character that does not
    // belong in a file name replaced, and the screen number of the display left out (":0.0"
    // and ":0" are one display).
    static std::string FileName(std::string_view program, std::string_view display);
    // The same name without ".lock", for the other files of one program on one display.
    static std::string Stem(std::string_view program, std::string_view display);
};

}  // namespace terrix::platform
