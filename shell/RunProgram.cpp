#include "shell/RunProgram.h"

#include "platform/controls/Controls.h"
#include "shell/BlankerApp.h"
#include "shell/ScreenSaverService.h"

namespace terrix::shell {

int RunProgram(const ProgramDescriptor& program, platform::WindowSystem& system,
               const ProgramPlaces& places, const ProgramEvents& events) {
    const platform::Resources resources = ResourcesOf(program);
    system.SetResources(&resources);
    platform::RegisterControls(system);

    int exitCode = 0;
    if (system.AnotherInstanceRuns(program.name)) {
        // The first one's icon comes up; nothing of this one's is touched.
        if (const platform::HWND other = system.FindWindow(program.name)) {
            system.BringWindowToTop(other);
        }
    } else {
        ProgramState state{DefaultConfig(program), {}, nullptr, {}};
        // On the session bus from here to the end, as the screen saver or beside it.
        ScreenSaverService screenSaver(system, state, program.name);
        BlankerApp application(system, program, state, places, screenSaver.Observe(events));
        application.SetShowCommand(platform::SW_SHOWMINIMIZED);
        exitCode = application.Run();
    }
    system.SetResources(nullptr);
    return exitCode;
}

}  // namespace terrix::shell
