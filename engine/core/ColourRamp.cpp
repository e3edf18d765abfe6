/*
 * Turns two profiles and a pair of colours into a table of colours by height. RangeOf reduces each
 * profile to its extremes, whose sums bound the field, and BuildRamp interpolates every channel
 * over that full range while storing only the heights the table can hold.
 */
#include "engine/core/ColourRamp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PatternHelpers.h"

namespace terrix {

namespace {

struct Range {
    int lowest;
    int highest;
};

// The range of a profile's expanded period: its stored heights, and their negatives too for
// the kinds that mirror them.
Range RangeOf(const ProfileRec& p) {
    // Keeps the scan inside the array and at least one height long, even for a lastIndex out of
    // range.
    const int last = std::clamp<int>(p.lastIndex, 0, kProfileCapacity - 1);
    const auto begin = p.heights.begin();
    const auto [low, high] = std::minmax_element(begin, begin + last + 1);
    Range r{*low, *high};
    if (p.kind != 2) {
        // Stored heights -1..5 become -5..5 here.
        r = Range{std::min(r.lowest, -r.highest), std::max(r.highest, -r.lowest)};
    }
    return r;
}

std::uint8_t Channel(std::uint8_t from, std::uint8_t to, int r, int first, int last) {
    const Extended v = ClampedLerp(from, to, r, first, last);
    return static_cast<std::uint8_t>(std::nearbyint(v));
}

}  // namespace

ColourRec BuildRamp(const ProfileRec& xProfile, const ProfileRec& yProfile,
                    const RampColours& ramp) {
    const Range x = RangeOf(xProfile);
    const Range y = RangeOf(yProfile);
    const int first = x.lowest + y.lowest;
    const int last = x.highest + y.highest;
    ColourRec colours;
    colours.first = static_cast<std::int16_t>(std::max(first, kLowestStratum));
    colours.last = static_cast<std::int16_t>(std::min(last, kHighestStratum));
    // The channels take the uncut first and last, so cutting the table does not steepen the ramp.
    // A field wholly above it, say 200..300, gives 200..126 and the loop does not run.
    for (int r = colours.first; r <= colours.last; ++r) {
        colours.colour(r) = MakeColour(Channel(ramp.fromRed, ramp.toRed, r, first, last),
                                       Channel(ramp.fromGreen, ramp.toGreen, r, first, last),
                                       Channel(ramp.fromBlue, ramp.toBlue, r, first, last));
    }
    return colours;
}

}  // namespace terrix
