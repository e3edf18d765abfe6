#pragma once
// The configuration file's bytes: a fixed sequence of CR LF lines for each form of records.

#include <optional>
#include <string>
#include <string_view>

#include "shell/ProgramConfig.h"

namespace terrix::shell {

// Where a file stops being readable: its line (from 1) and what is wrong there.
struct ConfigProblem {
    int line = 0;
    std::string what;  // "the entry count 31 is outside 0 to 30"
};

// The file that the program writes for these records. The records must lie in their
// fields' ranges; the program's dialogs keep them there.
std::string EncodeConfig(const ProgramConfig& config);

// Reads `bytes` into `config`, in the form of its alternative. A number or text that
// is missing at the end reads as 0 or empty. On a problem `config` is left as it was, so no
// half-read record is ever used.
std::optional<ConfigProblem> DecodeConfig(std::string_view bytes, ProgramConfig& config);

}  // namespace terrix::shell
