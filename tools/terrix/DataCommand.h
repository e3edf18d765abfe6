#pragma once
// `terrix data`: builds the pattern files from their readable sources, and lists the items
// of a pattern file.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace terrix::tool {

struct DataArguments {
    std::string profiles;  // host paths, as given
    std::string strata;
    std::string output;
    std::string file;
};

struct DataCommands {
    CLI::App* data = nullptr;
    CLI::App* build = nullptr;
    CLI::App* list = nullptr;
};

// Adds `build` and `list` and their options to `data`, the tool's subcommand.
DataCommands AddDataCommands(CLI::App& data, DataArguments& arguments);
// Runs whichever of the two was chosen. A problem is one line on `err` and exit code 2.
int RunData(const DataCommands& commands, const DataArguments& arguments, std::ostream& out,
            std::ostream& err);

}  // namespace terrix::tool
