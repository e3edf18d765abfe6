#pragma once
// The terrix command-line tool: argument parsing and the commands.

#include <iosfwd>

namespace terrix::tool {

// Runs the tool as a process would with these arguments (argv[0] is the
// program name); returns the exit code: 0 done, 2 bad arguments.
int RunTerrix(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
