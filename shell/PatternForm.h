#pragma once
// What kind of pattern a program draws: which form of the renderer, and where the colours of
// its heights come from.

#include <cstdint>

namespace terrix::shell {

enum class PatternForm : std::uint8_t {
    Profiles,     // the profile form: an X and a Y profile added together
    SeededField,  // the grid form with a field that grows between scans
    WaveField,    // the grid form with a field of waves, generated once
};

enum class PatternColours : std::uint8_t {
    Scheme,  // a colour scheme from the pattern files
    Ramp,    // a ramp between two colours, spread over the heights of the profiles
};

}  // namespace terrix::shell
