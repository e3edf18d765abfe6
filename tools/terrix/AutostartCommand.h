#pragma once
// `terrix autostart enable|disable|status N`: whether program N starts when the user logs in.

#include <CLI/CLI.hpp>
#include <ostream>

#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct AutostartArguments {
    ProgramChoice program;
};

struct AutostartCommands {
    CLI::App* autostart = nullptr;
    CLI::App* enable = nullptr;
    CLI::App* disable = nullptr;
    CLI::App* status = nullptr;
};

// Adds `enable`, `disable` and `status` to `autostart`, the tool's subcommand.
AutostartCommands AddAutostartCommands(CLI::App& autostart, AutostartArguments& arguments);
// Runs whichever was chosen in this process's surroundings: its one line on `out` and 0, or
// on `err` and 1 when it failed.
int RunAutostart(const AutostartCommands& commands, const AutostartArguments& arguments,
                 std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
