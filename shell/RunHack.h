#pragma once
// Runs a blanker program as a hack of a screen-saver framework, on whichever backend the
// window system has: the backend's screen is the window the framework gives it. The program
// reads its configuration file and writes nothing: its pattern and options are drawn scan
// after scan until it is told to stop. No icon, no idle hook, no blanking of its own.

#include <functional>
#include <optional>
#include <string>

#include "platform/system/WindowSystem.h"
#include "shell/FindProgramPlaces.h"
#include "shell/ProgramArguments.h"
#include "shell/ProgramConfig.h"
#include "shell/ProgramDescriptor.h"

namespace terrix::shell {

// Where a hack's problems go: one line each, for stderr; it shows no message box.
using HackProblemTeller = std::function<void(const std::string& line)>;

// The records a hack draws: its configuration file's, read only, with `options` set over them
// as the pattern and options dialogs would set them. `found` is where the program's files are
// (FindProgramPlacesToRead); a file that is missing or cannot be read gives the records of the
// program's first start, and a line to `tell` for one that cannot be read. None, after a line
// to `tell`, for an entry that the pattern list does not hold: a command line the program
// cannot follow (kExitBadArguments), told before any window is made.
std::optional<ProgramConfig> HackConfig(const ProgramDescriptor& program, const FoundPlaces& found,
                                        const HackOptions& options, const HackProblemTeller& tell);

// Draws `config` into the backend's screen. The exit code: 0 when the window closes or the
// program is told to stop, 1 when its window cannot be made.
int RunHack(const ProgramDescriptor& program, platform::WindowSystem& system, ProgramConfig config);

}  // namespace terrix::shell
