/*
 * Expands stored profiles into full periods and does the arithmetic on heights and colours.
 * MaxLastIndex sets the limit that IsValidProfile tests, and ExpandProfile relies on that test for
 * all its indexing. ClampedLerp and Darken compute in Extended and round to Real6 at chosen
 * points, which affects the last digit of their results.
 */
#include "engine/core/PatternHelpers.h"

#include <cassert>
#include <cmath>

namespace terrix {

int MaxLastIndex(std::uint8_t kind) {
    switch (kind) {
        case 0:
            return kProfileCapacity / 4 - 1;
        case 1:
            return kProfileCapacity / 2 - 1;
        case 2:
            return kProfileCapacity - 1;
        default:
            return -1;
    }
}

bool IsValidProfile(const ProfileRec& profile) {
    // An unknown kind has the limit -1, which no lastIndex from 0 up can meet, so this also
    // rejects bad kinds.
    return profile.lastIndex >= 0 && profile.lastIndex <= MaxLastIndex(profile.kind);
}

ProfileTable ExpandProfile(const ProfileRec& profile) {
    ProfileTable table;
    if (!IsValidProfile(profile)) {
        return table;  // one zero height
    }
    const int count = profile.lastIndex + 1;
    const auto& h = profile.heights;
    auto& t = table.entries;
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    auto negated = [](std::int16_t v) { return static_cast<std::int16_t>(-v); };
    // Each pass fills one entry in every section of the period. Heights 1, 2 become 1, 2, 2, 1,
    // -1, -2, -2, -1 for kind 0 and 1, 2, -2, -1 for kind 1.
    for (int i = 0; i < count; ++i) {
        const int mirror = count - 1 - i;
        t[at(i)] = h[at(i)];
        if (profile.kind == 0) {
            t[at(count + i)] = h[at(mirror)];
            t[at(2 * count + i)] = negated(h[at(i)]);
            t[at(3 * count + i)] = negated(h[at(mirror)]);
        } else if (profile.kind == 1) {
            t[at(count + i)] = negated(h[at(mirror)]);
        }
    }
    const int periods[] = {4, 2, 1};
    // The validity check above keeps kind within this array's three entries.
    table.period = static_cast<std::int16_t>(periods[profile.kind] * count);
    return table;
}

Extended ClampedLerp(Extended ya, Extended yb, Extended x, Extended xa, Extended xb) {
    if (x > xb) {
        return yb;
    }
    if (x < xa) {
        return ya;
    }
    if (xa == xb) {
        return ya;  // the single-stratum ramp: 0 / 0 would follow
    }
    const Extended rise = yb - ya;
    const Extended run = x - xa;
    const Extended product = rise * run;
    const Extended quotient = product / (xb - xa);
    return RoundReal6(ya + quotient);
}

COLORREF Darken(COLORREF colour, std::int16_t percent) {
    assert(percent >= 0 && percent <= 100);
    if (percent == 0) {
        return colour;
    }
    // The rounded factor can decide a half: 30% is held slightly above 0.3, so channel 5 gives
    // just under 3.5 and becomes 3, not 4.
    const Extended f = RoundReal6(static_cast<Extended>(percent) / 100);
    auto darken = [f](std::uint8_t channel) {
        const Extended c = channel;
        const Extended product = c * f;
        return static_cast<std::uint8_t>(std::nearbyint(c - product));
    };
    return MakeColour(darken(RedOf(colour)), darken(GreenOf(colour)), darken(BlueOf(colour)));
}

COLORREF InvertColour(COLORREF colour) {
    auto invert = [](std::uint8_t c) { return static_cast<std::uint8_t>(255 - c); };
    return MakeColour(invert(RedOf(colour)), invert(GreenOf(colour)), invert(BlueOf(colour)));
}

}  // namespace terrix
