#pragma once
// `terrix session`: a program run on a headless screen of its own while a script acts as its
// user on the virtual clock, printing the message boxes it shows and its blankings. The
// programs need the dialog font and the idle hook, which the rest of the tool must not load:
// the session is run by the program terrix-session beside the tool (SessionProgram.h), which
// `terrix session` becomes once the arguments are checked.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/Rect.h"
#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct SessionArguments {
    ProgramChoice program;
    std::string script;  // the script's file
    std::string dir;     // the program's folder; empty: a fresh one with the pattern files
    platform::SIZE screen{640, 480};
    int timerLimit = -1;  // how many timers the program may have; negative: the system's
};

// Adds the command's options and the script's description to `command`: the tool's
// subcommand, or the whole of terrix-session.
void AddSessionOptions(CLI::App& command, SessionArguments& arguments);
// The options that hand `arguments` on to terrix-session.
std::vector<std::string> SessionProgramArguments(const SessionArguments& arguments);
// Becomes terrix-session with these arguments. Returns only when that program cannot be run:
// then it says why on `err` and returns 1.
int RunSession(const SessionArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
