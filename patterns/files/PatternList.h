#pragma once
// The current pattern's numbers and texts and the list of up to 30 saved patterns, in the
// form each program keeps them. Plain fixed-size records, copied as whole blocks.

#include <array>
#include <cstdint>
#include <type_traits>

#include "engine/generators/SeedText.h"
#include "engine/generators/WaveField.h"
#include "patterns/files/FixedText.h"

namespace terrix::editors {

inline constexpr int kMaxPatternEntries = 30;

using CommentText = FixedText<80>;

// Terrix1: "P03P03S12: Selected sample 1", the numbers at fixed positions.
struct PatternEntry {
    FixedText<79> text;
    bool operator==(const PatternEntry&) const = default;
};

// Terrix2: one named colour ramp.
struct RampRec {
    FixedText<80> name;
    std::int16_t fromRed = 0;
    std::int16_t fromGreen = 0;
    std::int16_t fromBlue = 0;
    std::int16_t toRed = 0;
    std::int16_t toGreen = 0;
    std::int16_t toBlue = 0;
    bool operator==(const RampRec&) const = default;
};

// Terrix3 and Terrix4: one seeded pattern.
struct PatternRec {
    SeedText seed;
    std::int16_t strata = 0;
    CommentText comment;
    bool operator==(const PatternRec& other) const {
        return seed.text == other.seed.text && strata == other.strata && comment == other.comment;
    }
};

struct PatternList1 {
    std::int16_t xProfile = 0;
    std::int16_t yProfile = 0;
    std::int16_t strata = 0;
    CommentText comment;
    std::int16_t count = 0;
    std::array<PatternEntry, kMaxPatternEntries> entries{};
    bool operator==(const PatternList1&) const = default;
};

struct PatternList2 {
    RampRec current;  // its name is the current ramp's name
    std::int16_t count = 0;
    std::array<RampRec, kMaxPatternEntries> entries{};
    bool operator==(const PatternList2&) const = default;
};

struct PatternList3 {
    std::int16_t strata = 0;
    CommentText comment;
    std::int16_t count = 0;
    std::array<PatternRec, kMaxPatternEntries> entries{};
    bool operator==(const PatternList3&) const = default;
};

struct PatternList4 : PatternList3 {
    WaveKind waveKind = WaveKind::Sine;
    bool operator==(const PatternList4&) const = default;
};

static_assert(std::is_trivially_copyable_v<PatternList1>);
static_assert(std::is_trivially_copyable_v<PatternList2>);
static_assert(std::is_trivially_copyable_v<PatternList4>);

}  // namespace terrix::editors
