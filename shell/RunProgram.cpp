#include "shell/RunProgram.h"

#include <cstdio>
#include <string>

#include "platform/controls/Controls.h"
#include "shell/BlankerApp.h"

namespace terrix::shell {
namespace {

// "terrix2: already running on display :1 (pid 1234); this start ends": the command's name,
// the display and, when the lock file names it, the running one's process.
std::string SecondStartLine(const ProgramDescriptor& program, platform::WindowSystem& system) {
    std::string command(program.name);
    for (char& c : command) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    std::string line = command + ": already running on display " + system.backend().DisplayName();
    if (const long holder = system.InstanceHolder(program.name); holder > 0) {
        line += " (pid " + std::to_string(holder) + ")";
    }
    return line + "; this start ends\n";
}

}  // namespace

int RunProgram(const ProgramDescriptor& program, platform::WindowSystem& system,
               const ProgramPlaces& places, const ProgramEvents& events) {
    const platform::Resources resources = ResourcesOf(program);
    system.SetResources(&resources);
    platform::RegisterControls(system);

    int exitCode = 0;
    if (system.AnotherInstanceRuns(program.name)) {
        // The first one's icon comes up; nothing of this one's is touched. Whoever started
        // this one from a terminal or a script learns why nothing else happened.
        std::fputs(SecondStartLine(program, system).c_str(), stderr);
        if (const platform::HWND other = system.FindWindow(program.name)) {
            system.BringWindowToTop(other);
        }
    } else {
        ProgramState state{DefaultConfig(program), {}, nullptr};
        BlankerApp application(system, program, state, places, events);
        application.SetShowCommand(platform::SW_SHOWMINIMIZED);
        exitCode = application.Run();
    }
    system.SetResources(nullptr);
    return exitCode;
}

}  // namespace terrix::shell
