#pragma once
// A blanker program on the user's display: the entry that each program's main calls.

#include "shell/ProgramDescriptor.h"

namespace terrix::shell {

// Opens the display, finds the program's files and runs it; returns the exit code. Without a
// display it says why on stderr and returns 1.
int RunOnDesktop(const ProgramDescriptor& program);

}  // namespace terrix::shell
