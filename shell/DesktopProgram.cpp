#include "shell/DesktopProgram.h"

#include <cstdio>
#include <string>

#include "platform/desktop/DesktopBackend.h"
#include "platform/fonts/TtfFontSource.h"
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
    const int exitCode = RunProgram(program, system, ProgramPlaces{});
    system.SetFontSource(nullptr);
    return exitCode;
}

}  // namespace terrix::shell
