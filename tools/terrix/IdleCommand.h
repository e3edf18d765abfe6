#pragma once
// `terrix idle`: shows, once a second, how long no input has reached the display, as the
// blankers see it through IDLEHOOK. The watching needs the desktop's libraries, which the
// rest of the tool must not load at start-up: it is done by the program terrix-idle beside
// the tool (IdleWatch.h), which `terrix idle` becomes.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace terrix::tool {

struct IdleArguments {
    std::string source;   // the first input source to try; empty: the best there is
    long long lines = 0;  // stop after this many idle lines; 0: until interrupted
};

// Adds the command's options to `command`: the tool's subcommand, or the whole of
// terrix-idle.
void AddIdleOptions(CLI::App& command, IdleArguments& arguments);
// The options that hand `arguments` on to terrix-idle.
std::vector<std::string> IdleProgramArguments(const IdleArguments& arguments);
// Becomes terrix-idle with these arguments. Returns only when that program cannot be run:
// then it says why on `err` and returns 1.
int RunIdle(const IdleArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
