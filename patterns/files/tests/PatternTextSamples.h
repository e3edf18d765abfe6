#pragma once

// Small readable sources of both pattern files, for the tests that build and list them.

#include <string_view>

namespace terrix::editors::testing {

// Two profiles: a short one, and one with a repeat and a second line.
inline constexpr std::string_view kSampleProfiles =
    "# two profiles\n"
    "profile 3 kind 0 \"small\"\n"
    "  1 2 3   # a comment\n"
    "profile 12 kind 2\n"
    "  -5 7*3\n"
    "  9\n";
// Two colour schemes: a blend between lines, and steps with stripes.
inline constexpr std::string_view kSampleStrata =
    "strata 1 \"blend\"\n"
    "  -2 0,0,0\n"
    "  2 200,100,1\n"
    "strata 7\n"
    "  steps 2 stripes 50\n"
    "  -3..-1 100,100,100\n"
    "  0..2 201,0,0\n";

}  // namespace terrix::editors::testing
