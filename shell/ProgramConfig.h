#pragma once
// Everything a program keeps from one run to the next: its options and its current pattern.
// The program entry owns one of these and hands it to the dialogs and the blank window.

#include <variant>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "generators/SeedText.h"
#include "shell/PatternList.h"

namespace terrix::shell {

struct Terrix1Config {
    Settings settings;
    PatternList1 patterns;
    ProfileRec xProfile;
    ProfileRec yProfile;
    ColourRec colours;
};

struct Terrix2Config {
    Settings settings;
    PatternList2 patterns;
    ProfileRec xProfile;
    ProfileRec yProfile;
    ColourRec colours;  // the ramp built from the current colours
};

struct Terrix3Config {
    Settings settings;
    PatternList3 patterns;
    SeedText seed;
    ColourRec colours;
};

struct Terrix4Config {
    Settings settings;
    PatternList4 patterns;  // with the current WaveKind
    SeedText seed;
    ColourRec colours;
};

// One program's records; the alternative's index + 1 is the program's number.
using ProgramConfig = std::variant<Terrix1Config, Terrix2Config, Terrix3Config, Terrix4Config>;

inline int ProgramOf(const ProgramConfig& config) {
    return static_cast<int>(config.index()) + 1;
}

}  // namespace terrix::shell
