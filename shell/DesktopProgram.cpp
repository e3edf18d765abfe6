#include "shell/DesktopProgram.h"

#include <cstdio>
#include <string>

#include "platform/desktop/DesktopBackend.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/fonts/TtfFontSource.h"
#include "shell/FindProgramPlaces.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

int RunOnDesktop(const ProgramDescriptor& program) {
    const std::string name(program.name);
    std::string error;
    auto backend = platform::DesktopBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    platform::WindowSystem system(*backend);
    platform::TtfFontSource fonts;
    system.SetFontSource(&fonts);
    int exitCode = 1;
    const FoundPlaces found = FindProgramPlaces(program);
    if (found.problem.empty()) {
        exitCode = RunProgram(program, system, found.places);
    } else {
        // Without a folder of its own the program would lose what the user sets, or write it
        // somewhere the user did not choose: it says so and does not start.
        platform::InstallMessageBox(system);
        system.MessageBox(platform::HWND{}, found.problem + "\n\n" + name + " does not start.",
                          "ERROR", platform::MB_ICONSTOP | platform::MB_OK);
    }
    system.SetFontSource(nullptr);
    return exitCode;
}

}  // namespace terrix::shell
