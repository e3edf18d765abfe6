#pragma once
// `terrix dialog`: the picture of one of a program's dialogs, opened on a headless screen as
// the program opens it. The dialogs draw text, and the font needs libraries that the rest of
// the tool must not load at start-up: the picture is made by the program terrix-dialog beside
// the tool (DialogPicture.h), which `terrix dialog` becomes once the arguments are checked.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct DialogArguments {
    ProgramChoice program;
    std::string name;    // patterns, options or about
    std::string config;  // a host path; empty: the program's defaults
    std::string data;    // the pattern files' folder; empty: where the programs find them
    double after = 3.0;  // seconds on the virtual clock before the picture
    int dpi = 96;
    std::string output;
};

// Adds the command's options to `command`: the tool's subcommand, or the whole of
// terrix-dialog.
void AddDialogOptions(CLI::App& command, DialogArguments& arguments);
// Checks what the parser cannot: a program without the dialog asked for. Empty when fine.
std::string DialogProblem(const DialogArguments& arguments);
// The options that hand `arguments` on to terrix-dialog.
std::vector<std::string> DialogProgramArguments(const DialogArguments& arguments);
// Becomes terrix-dialog with these arguments. Returns only when the dialog cannot be made or
// that program cannot be run: then it says why on `err` and returns 1.
int RunDialog(const DialogArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
