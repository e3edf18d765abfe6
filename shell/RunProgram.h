#pragma once
// Runs one blanker program on a window system, on whichever backend it has: the single-
// instance rule, then the application with its main window until the main window is closed.

#include <functional>

#include "platform/system/WindowSystem.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"

namespace terrix::shell {

// What a program tells whoever runs it, for scripted sessions and tests; any may be empty.
struct ProgramEvents {
    // The blank window has been shown, and blanking begins; it has been hidden again.
    std::function<void()> blankingStarted;
    std::function<void()> blankingEnded;
    // A tick of the blank window found it hidden with nothing drawing: the program is idle,
    // holding only what it holds between blankings.
    std::function<void()> idleTick;
    // The main window exists and shows as its icon; its handle.
    std::function<void(platform::HWND mainWindow)> started;
};

// The program's exit code: 0 after a normal close, and also when another instance already
// runs (whose icon is then brought to the top, after a line on stderr that says so).
int RunProgram(const ProgramDescriptor& program, platform::WindowSystem& system,
               const ProgramPlaces& places, const ProgramEvents& events = {});

}  // namespace terrix::shell
