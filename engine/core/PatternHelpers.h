#pragma once
// Pure numeric and colour helpers of the contour engine.

#include "engine/core/PatternRecords.h"
#include "engine/core/Real6.h"

namespace terrix {

// The highest lastIndex whose expanded period still fits 400 entries, or -1
// for a kind that does not exist.
int MaxLastIndex(std::uint8_t kind);

// True when kind is 0, 1 or 2 and lastIndex lies in 0..MaxLastIndex(kind).
bool IsValidProfile(const ProfileRec& profile);

// One period of the profile. A profile that is not valid expands to a single
// zero height (period 1), so nothing outside the arrays is ever touched.
ProfileTable ExpandProfile(const ProfileRec& profile);

// Clamped linear interpolation of Real6 values, tested in the order
// x > xb, x < xa, interpolate. With xa = xb = x the result is ya.
Extended ClampedLerp(Extended ya, Extended yb, Extended x, Extended xa, Extended xb);

// Each channel c becomes c - c * f with f = percent / 100 held as a Real6,
// rounded to nearest with halves to even. percent lies in 0..100.
COLORREF Darken(COLORREF colour, std::int16_t percent);

// Each channel c becomes 255 - c.
COLORREF InvertColour(COLORREF colour);

}  // namespace terrix
