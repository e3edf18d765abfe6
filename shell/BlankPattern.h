#pragma once
// The pattern that blanking draws for a program's records: the renderer's form and what it
// is prepared with. The blank window draws it, and so does `terrix render --config`.

#include "engine/core/PatternRecords.h"
#include "engine/generators/SeedText.h"
#include "engine/generators/WaveField.h"
#include "shell/PatternForm.h"
#include "shell/ProgramConfig.h"

namespace terrix::shell {

struct BlankPattern {
    PatternForm form = PatternForm::Profiles;
    // The profile form: the two profiles.
    ProfileRec xProfile;
    ProfileRec yProfile;
    // Every form: the colours of the heights, a scheme or the ramp already built from one.
    ColourRec colours;
    // The grid forms: the seed, and for a wave field its wave.
    SeedText seed;
    WaveKind wave = WaveKind::Sine;
};

// The current pattern of these records.
BlankPattern BlankPatternOf(const ProgramConfig& config);

}  // namespace terrix::shell
