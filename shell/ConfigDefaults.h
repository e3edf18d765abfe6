#pragma once
// The parts of the programs' defaults that every program shares: the options, and a list of
// seeded samples whose first one is the current pattern.

#include <cstdint>
#include <span>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/generators/SeedText.h"
#include "shell/ProgramConfig.h"

namespace terrix::shell {

// Five minutes' delay, shadowing on, nothing inverted.
Settings DefaultSettings();

struct SeededSample {
    const char* seed;
    std::int16_t strata;
};

// Fills `list` with the samples, commented "Selected sample 1" and so on, and makes the
// first one current with colours -1 to 1, all black, until its scheme is loaded.
void FillSeededSamples(PatternList3& list, SeedText& seed, ColourRec& colours,
                       std::span<const SeededSample> samples);

}  // namespace terrix::shell
