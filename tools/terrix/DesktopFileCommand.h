#pragma once
// `terrix desktop-file`: a program's menu entry or its description for a screen-saver
// framework, as the install puts them in place.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct DesktopFileArguments {
    ProgramChoice program;
    std::string kind;  // menu or hack
    std::string exec;  // the command a menu entry starts; empty: the program's file name
};

// Adds the command's options to `command`, the tool's subcommand.
void AddDesktopFileOptions(CLI::App& command, DesktopFileArguments& arguments);
int RunDesktopFile(const DesktopFileArguments& arguments, std::ostream& out);

}  // namespace terrix::tool
