#pragma once
// `terrix config`: the programs' configuration files, as the programs write and read them.

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "shell/ConfigFile.h"
#include "shell/ProgramConfig.h"
#include "shell/ProgramDescriptor.h"
#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct ConfigArguments {
    ProgramChoice program;
    std::string file;  // a host path, as given
};

struct ConfigCommands {
    CLI::App* config = nullptr;
    CLI::App* defaults = nullptr;
    CLI::App* check = nullptr;
    CLI::App* normalize = nullptr;
};

// Adds `defaults`, `check` and `normalize` to `config`, the tool's subcommand.
ConfigCommands AddConfigCommands(CLI::App& config, ConfigArguments& arguments);
// Runs whichever was chosen: 0 done, 1 an unreadable file, 2 bad arguments (one line on `err`).
int RunConfig(const ConfigCommands& commands, const ConfigArguments& arguments, std::ostream& out,
              std::ostream& err);

// The configuration file at a path, read as a hack reads it (shell/ConfigFile.h).
using shell::ReadConfigPath;

}  // namespace terrix::tool
