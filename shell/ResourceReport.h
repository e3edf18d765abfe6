#pragma once
// What a running program holds while it is idle, said from inside for those who watch it from
// outside: the GDI objects, device contexts and timers live at its first idle tick, and again
// at the first idle tick after each blanking. A program that gives back everything a
// blanking took says the same numbers every time.

#include <functional>
#include <string>
#include <string_view>

#include "platform/system/WindowSystem.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

class ResourceReport {
  public:
    // One line of the report, without its end of line.
    using LineSink = std::function<void(const std::string& line)>;

    ResourceReport(const platform::WindowSystem& system, std::string_view programName,
                   LineSink sink);

    // `events` with the report's own callbacks added; theirs still run first.
    ProgramEvents Observe(ProgramEvents events = {});

    int blankings() const { return blankings_; }

  private:
    void OnIdleTick();

    const platform::WindowSystem& system_;
    std::string programName_;
    LineSink sink_;
    int blankings_ = 0;
    // No line yet for the idle spell since the last blanking (or the start).
    bool due_ = true;
};

}  // namespace terrix::shell
