#include "shell/DesktopProgram.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/fonts/TtfFontSource.h"
#include "shell/FindProgramPlaces.h"
#include "shell/ProgramArguments.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

namespace {

int RunAsIcon(const ProgramDescriptor& program) {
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

}  // namespace

int RunOnDesktop(const ProgramDescriptor& program, int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ProgramArguments parsed =
        ParseProgramArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    const std::string file = ProgramFileName(program);
    switch (parsed.mode) {
        case ProgramArguments::Mode::Help:
            std::fputs(ProgramHelp(program).c_str(), stdout);
            return 0;
        case ProgramArguments::Mode::Version:
            std::fputs(ProgramVersion(program).c_str(), stdout);
            return 0;
        case ProgramArguments::Mode::Error:
            std::fprintf(stderr, "%s: %s (see %s --help)\n", file.c_str(), parsed.error.c_str(),
                         file.c_str());
            return kExitBadArguments;
        case ProgramArguments::Mode::Hack:
            std::fprintf(stderr, "%s: --hack is not available yet\n", file.c_str());
            return 1;
        case ProgramArguments::Mode::Icon:
            break;
    }
    return RunAsIcon(program);
}

}  // namespace terrix::shell
