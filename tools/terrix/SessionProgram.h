#pragma once
// The work of `terrix session`, done by terrix-session: the script read and checked, the
// program's folder made ready, the idle hook kept to this process, and the program run under
// the script (ScriptedSession.h).

#include <ostream>

#include "tools/terrix/SessionCommand.h"

namespace terrix::tool {

// The program's exit code; 2 for a script that cannot be read or has a bad line, 1 when the
// session cannot be set up (no folder, no dialog font); the session's own codes otherwise.
int RunSessionProgram(const SessionArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace terrix::tool
