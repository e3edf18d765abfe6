#pragma once
// `terrix config`: the programs' configuration files, as the programs write and read them.

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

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

// Adds `config defaults`, `config check` and `config normalize` to the tool.
ConfigCommands AddConfigCommands(CLI::App& app, ConfigArguments& arguments);
// Runs whichever was chosen: 0 done, 1 an unreadable file, 2 bad arguments (one line on `err`).
int RunConfig(const ConfigCommands& commands, const ConfigArguments& arguments, std::ostream& out,
              std::ostream& err);

// Reads the configuration file at `path` for `program`; on failure `problem` says why: a
// file that cannot be opened, or one that the program cannot read (`unreadable`): "PATH:LINE:
// what is wrong", or "PATH: the file is larger than 1 MiB, ..." for one above
// shell::kMaxConfigBytes.
std::optional<shell::ProgramConfig> ReadConfigPath(const shell::ProgramDescriptor& program,
                                                   const std::string& path, std::string& problem,
                                                   bool& unreadable);

}  // namespace terrix::tool
