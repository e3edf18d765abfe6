#pragma once
// `terrix idle`: shows, once a second, how long no input has reached the display, as the
// blankers see it through IDLEHOOK.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace terrix::tool {

struct IdleArguments {
    std::string source;   // the first input source to try; empty: the best there is
    long long lines = 0;  // stop after this many idle lines; 0: until interrupted
};

// Adds the command and its options to the tool.
CLI::App* AddIdleCommand(CLI::App& app, IdleArguments& arguments);
// Installs the hook on the desktop and prints a line naming the input source, then
// `idle S s` every second. Without a display it says so on `err` and returns 2.
int RunIdle(const IdleArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
