#pragma once
// `terrix activate|deactivate|status|exit [N]`: the running programs of this user on this
// display, asked through their control sockets (ControlService). N picks one program;
// without it, every one that runs.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "shell/ControlCommands.h"

namespace terrix::tool {

struct ControlArguments {
    int number = 0;  // 0: every program
};

// Adds the options of one of the four to `command`, the tool's subcommand.
void AddControlOptions(CLI::App& command, ControlArguments& arguments);

// Where the programs are found: the value of XDG_RUNTIME_DIR (null when unset) and the
// display (null when DISPLAY is unset).
struct ControlSurroundings {
    const char* runtimeDir = nullptr;
    const char* display = nullptr;
};
ControlSurroundings ThisProcessControlSurroundings();

// Asks the programs. 0 when every program asked that runs did it; 1 when none of them runs,
// or one of them could not be asked or refused (said on `err`).
int RunControl(shell::ControlCommand command, const ControlArguments& arguments,
               const ControlSurroundings& surroundings, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
