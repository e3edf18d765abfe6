/*
 * Builds a ProfileRec from a kind and a list of heights, stored from index 0.
 */
#pragma once
// Small pattern records for tests.

#include <initializer_list>

#include "engine/core/PatternRecords.h"

namespace terrix::testing {

inline ProfileRec Profile(std::uint8_t kind, std::initializer_list<int> heights) {
    ProfileRec p;
    p.kind = kind;
    // Inclusive: three heights give 2, an empty list -1.
    p.lastIndex = static_cast<std::int16_t>(heights.size() - 1);
    int i = 0;
    for (int h : heights) {
        p.heights[static_cast<std::size_t>(i++)] = static_cast<std::int16_t>(h);
    }
    return p;
}

}  // namespace terrix::testing
