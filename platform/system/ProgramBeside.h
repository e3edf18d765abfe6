#pragma once

// Running a program installed beside this one: a command whose work needs libraries that the
// rest of a tool must not load at start-up lives in a program of its own, in the same folder.

#include <string>
#include <vector>

namespace terrix::platform {

// The folder of this process's own executable, without a trailing slash; empty when the
// system does not say.
std::string ProgramFolder();

// Replaces this process with the program `name` from the folder of this one, handing it
// `arguments` after its own name; the process keeps its id, its standard streams and its
// signals. Returns only when that fails, with a message that names the program and why.
std::string ReplaceWithProgramBeside(const std::string& name,
                                     const std::vector<std::string>& arguments);

}  // namespace terrix::platform
