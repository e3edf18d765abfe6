#include "shell/DesktopProgram.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backends/x11/DesktopBackend.h"
#include "platform/backends/x11/WindowScreenBackend.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/fonts/FontconfigFontSource.h"
#include "shell/FindProgramPlaces.h"
#include "shell/ProgramArguments.h"
#include "shell/ResourceReport.h"
#include "shell/RunHack.h"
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
    platform::FontconfigFontSource fonts(name);
    system.SetFontSource(&fonts);
    int exitCode = 1;
    const FoundPlaces found = FindProgramPlaces(program);
    if (found.problem.empty()) {
        // With TERRIX_RESOURCE_REPORT set (to anything) the program says on stderr what it
        // holds while idle, once at its start and once after each blanking (ResourceReport),
        // for soak runs that watch it from outside; unset, none of it runs.
        const char* report = std::getenv("TERRIX_RESOURCE_REPORT");
        std::optional<ResourceReport> resources;
        ProgramEvents events;
        if (report != nullptr && *report != '\0') {
            resources.emplace(system, program.name, [](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
                std::fflush(stderr);
            });
            events = resources->Observe();
        }
        exitCode = RunProgram(program, system, found.places, events);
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

platform::ScreenWindow ScreenWindowOf(const ProgramArguments& parsed) {
    platform::ScreenWindow window;
    switch (parsed.target) {
        case HackTarget::OwnWindow:
            window.kind = platform::ScreenWindow::Kind::Own;
            break;
        case HackTarget::Window:
            window.kind = platform::ScreenWindow::Kind::Given;
            window.id = parsed.windowId;
            break;
        case HackTarget::Root:
            window.kind = platform::ScreenWindow::Kind::Root;
            break;
    }
    return window;
}

// Draws into the window the command line names; problems go to stderr, never to a box.
int RunAsHack(const ProgramDescriptor& program, const ProgramArguments& parsed) {
    const std::string file = ProgramFileName(program);
    std::optional<ProgramConfig> config =
        HackConfig(program, FindProgramPlacesToRead(program), parsed.options,
                   [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    if (!config) {
        return kExitBadArguments;
    }
    std::string error;
    auto backend = platform::WindowScreenBackend::Open(ScreenWindowOf(parsed), error);
    if (!backend) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    platform::WindowSystem system(*backend);
    return RunHack(program, system, std::move(*config));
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
            return RunAsHack(program, parsed);
        case ProgramArguments::Mode::Icon:
            break;
    }
    return RunAsIcon(program);
}

}  // namespace terrix::shell
