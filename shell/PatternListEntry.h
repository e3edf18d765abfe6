#pragma once
// An entry of a program's pattern list made its current pattern, as picking the entry in the
// pattern dialog and pressing OK make it: the list's numbers or seed, the comment, and the
// records the pattern files hold for them. Before a program has its configuration file, its
// list is its samples.

#include <filesystem>
#include <string>
#include <vector>

#include "shell/ProgramConfig.h"

namespace terrix::shell {

// How many entries the pattern dialog lists: the list's count, 0 to 30.
int PatternListCount(const ProgramConfig& config);

// Makes entry `number` (1 is the list's first, 1 to PatternListCount) current, with the
// pattern files of `dataFolder` (empty: the current directory). A number the files do not
// give keeps the current pattern's record for it, as in the dialog; each such thing is one
// line of the result, for the user.
std::vector<std::string> ChoosePatternListEntry(ProgramConfig& config, int number,
                                                const std::filesystem::path& dataFolder);

}  // namespace terrix::shell
