#pragma once
// The pattern of a program's first start. Its defaults name a current pattern by numbers
// (Terrix1's profiles 3 and 3 with strata 12, the first seeded sample's strata) but hold no
// records for them, which would draw a black screen; the pattern files hold those records.

#include <filesystem>

#include "shell/ProgramConfig.h"

namespace terrix::shell {

// Fills the records of the current pattern from the pattern files in `dataFolder` (empty: the
// current directory), by the numbers the pattern list holds: Terrix1's X and Y profiles and
// colours, the colours of Terrix3 and Terrix4; Terrix2's ramp needs no file and is left alone.
// All or nothing: when a file cannot be read whole, or lacks a number, the records stay as
// they are. Nothing is shown: a pattern editor tells of unreadable files when it opens.
// For a program started without a configuration file only; a file's records are its own.
void LoadFirstStartPattern(ProgramConfig& config, const std::filesystem::path& dataFolder);

}  // namespace terrix::shell
