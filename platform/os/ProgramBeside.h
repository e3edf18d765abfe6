#pragma once

// Running a program installed beside this one: a command whose work needs libraries that the
// rest of a tool must not load at start-up lives in a program of its own, in the same folder
// or, once installed, in the folder an install keeps such helper programs in.

#include <string>
#include <vector>

namespace terrix::platform {

// The folder of this process's own executable, without a trailing slash; empty when the
// system does not say.
std::string ProgramFolder();

// Where the program `name` beside this one may be, in the order tried: this program's folder
// (as the build lays them out), then the helpers' folder of an install relative to it
// (bin/../libexec/terrix). Empty when this program's folder is unknown.
std::vector<std::string> ProgramBesidePlaces(const std::string& name);

// Replaces this process with the program `name` from the first of ProgramBesidePlaces that
// holds it, handing it `arguments` after its own name; the process keeps its id, its standard
// streams and its signals. Returns only when that fails, with a message that names the
// program, the places tried and why.
std::string ReplaceWithProgramBeside(const std::string& name,
                                     const std::vector<std::string>& arguments);

}  // namespace terrix::platform
