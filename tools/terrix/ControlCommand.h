#pragma once
// `terrix activate|deactivate|status|exit [N]`: the running programs of this user on this
// display, asked through their control sockets (ControlService). N picks one program;
// without it, every one that runs.

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "shell/ControlCommands.h"

namespace terrix::tool {

struct ControlArguments {
    int number = 0;  // 0: every program
};

struct ControlCommands {
    CLI::App* activate = nullptr;
    CLI::App* deactivate = nullptr;
    CLI::App* status = nullptr;
    CLI::App* exit = nullptr;
};

ControlCommands AddControlCommands(CLI::App& app, ControlArguments& arguments);
// The command chosen, if one of these was.
std::optional<shell::ControlCommand> ChosenControl(const ControlCommands& commands);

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
