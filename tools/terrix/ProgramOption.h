#pragma once
// The --program N option of the commands: the one place where the number that a user gives
// becomes the program's descriptor.

#include <CLI/CLI.hpp>
#include <string>

#include "shell/ProgramDescriptor.h"

namespace terrix::tool {

struct ProgramChoice {
    int number = 0;  // as given, for the messages that name it
    const shell::ProgramDescriptor* descriptor = nullptr;
};

// Which programs a command takes; null takes them all.
using ProgramFilter = bool (*)(const shell::ProgramDescriptor& program);

// Adds the required option to `command`, taking the numbers of the programs that `filter`
// takes. Once parsed, `choice` holds the program.
CLI::Option* AddProgramOption(CLI::App& command, ProgramChoice& choice,
                              const std::string& description, ProgramFilter filter = nullptr);

// The same as a positional argument N, for the commands that are about one program alone
// (`terrix autostart enable 1`).
CLI::Option* AddProgramArgument(CLI::App& command, ProgramChoice& choice,
                                const std::string& description);

// The numbers of the programs that `filter` takes, as a user writes them: "4", "1 and 2".
std::string ProgramNumbers(ProgramFilter filter);

}  // namespace terrix::tool
