#pragma once
// A colour ramp from one colour to another, spread linearly over the heights that two
// profiles can sum to.

#include <cstdint>

#include "engine/core/PatternRecords.h"

namespace terrix {

struct RampColours {
    std::uint8_t fromRed = 0, fromGreen = 0, fromBlue = 0;
    std::uint8_t toRed = 0, toGreen = 0, toBlue = 0;
};

// The lowest height of the field gets the from-colour, the highest the to-colour, each
// channel interpolated and rounded to nearest with halves to even. A field of one height is
// the from-colour. The table holds -126..126: a field reaching beyond keeps the ramp of its
// whole range, and its heights beyond the table are left without a colour (white on screen).
ColourRec BuildRamp(const ProfileRec& xProfile, const ProfileRec& yProfile,
                    const RampColours& ramp);

}  // namespace terrix
