#pragma once
// A blanker program on the user's display: the entry that each program's main calls.

#include "shell/ProgramDescriptor.h"

namespace terrix::shell {

// Follows the command line: --help and --version print and return 0, options it cannot follow
// are one line on stderr and exit code 2, a hack draws into its window; without options it
// opens the display, finds the program's files and runs it as its icon. Without a display it
// says why on stderr and returns 1.
int RunOnDesktop(const ProgramDescriptor& program, int argc, char** argv);

}  // namespace terrix::shell
