#pragma once
// The readable sources of the pattern files: data/profiles.txt and data/strata.txt. The
// format is described at the top of each of those files and in data/README.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PatternRecords.h"

namespace terrix::editors {

struct ProfileSource {
    std::int16_t id = 0;
    ProfileRec record;
};

struct StrataSource {
    std::int16_t id = 0;
    ColourRec record;  // colours outside first..last are zero
};

// Each returns false with `problem` set to "line N: what is wrong" for the first mistake;
// `out` then holds the items before it.
bool ParseProfiles(std::string_view text, std::vector<ProfileSource>& out, std::string& problem);
bool ParseStrata(std::string_view text, std::vector<StrataSource>& out, std::string& problem);

}  // namespace terrix::editors
