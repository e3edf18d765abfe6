#pragma once
// Runs one blanker program on a window system, on whichever backend it has: the single-
// instance rule, then the application with its main window until the main window is closed.

#include "platform/system/WindowSystem.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"

namespace terrix::shell {

// The program's exit code: 0 after a normal close, and also when another instance already
// runs (whose icon is then brought to the top).
int RunProgram(const ProgramDescriptor& program, platform::WindowSystem& system,
               const ProgramPlaces& places);

}  // namespace terrix::shell
