#pragma once
// Everything a program keeps from one run to the next: its options and its current pattern.
// The program entry owns one of these and hands it to the dialogs and the blank window.

#include <variant>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/generators/SeedText.h"
#include "patterns/files/PatternList.h"

namespace terrix::shell {

// The records of the pattern list are the editors'; the configuration holds them as they are.
using editors::CommentText;
using editors::FixedText;
using editors::kMaxPatternEntries;
using editors::PatternEntry;
using editors::PatternList1;
using editors::PatternList2;
using editors::PatternList3;
using editors::PatternList4;
using editors::PatternRec;
using editors::RampRec;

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

// One program's records, in the form of that program's file: its descriptor's defaults say
// which.
using ProgramConfig = std::variant<Terrix1Config, Terrix2Config, Terrix3Config, Terrix4Config>;

// The options that every form holds.
inline const Settings& SettingsOf(const ProgramConfig& config) {
    return std::visit([](const auto& c) -> const Settings& { return c.settings; }, config);
}

// Whether two records are of the same form, as one program's file holds them.
inline bool SameForm(const ProgramConfig& a, const ProgramConfig& b) {
    return a.index() == b.index();
}

}  // namespace terrix::shell
