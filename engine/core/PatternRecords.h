#pragma once
// The pattern records shared by the renderer, the generators and the files.
// Each is a plain fixed-size value without pointers, copied as one block.

#include <array>
#include <cstdint>
#include <type_traits>

namespace terrix {

// Red in bits 0-7, green in 8-15, blue in 16-23, bits 24-31 always zero.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return COLORREF{red} | (COLORREF{green} << 8) | (COLORREF{blue} << 16);
}
constexpr std::uint8_t RedOf(COLORREF c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GreenOf(COLORREF c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(COLORREF c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// Stratum heights that can carry a colour.
constexpr int kLowestStratum = -126;
constexpr int kHighestStratum = 126;
constexpr int kStratumCount = kHighestStratum - kLowestStratum + 1;

constexpr int kProfileCapacity = 400;

// One profile: heights[0..lastIndex] expanded by ExpandProfile according to kind.
struct ProfileRec {
    std::array<std::int16_t, kProfileCapacity> heights{};
    std::int16_t lastIndex = 0;
    std::uint8_t kind = 0;  // 0: full wave from a quarter, 1: point symmetric, 2: repeated
};

// The colour of every stratum height first..last; the other entries mean nothing.
struct ColourRec {
    std::array<COLORREF, kStratumCount> colours{};  // colours[h + 126] is height h
    std::int16_t first = 0;
    std::int16_t last = 0;

    COLORREF& colour(int h) { return colours[static_cast<std::size_t>(h - kLowestStratum)]; }
    COLORREF colour(int h) const { return colours[static_cast<std::size_t>(h - kLowestStratum)]; }
};

constexpr int kGridCapacity = 170;

// cells[x][y] is the height of column x, row y; only x < width, y < height is used.
using GridCells = std::array<std::array<std::int8_t, kGridCapacity>, kGridCapacity>;

struct HeightGrid {
    GridCells cells{};
    std::uint8_t width = 1;
    std::uint8_t height = 1;
};

// One period of an expanded profile: entries[0..period-1].
struct ProfileTable {
    std::array<std::int16_t, kProfileCapacity> entries{};
    std::int16_t period = 1;
};

// Darkening percentages by shadow distance d = 1..34; entry 0 is unused so the
// table is indexed by d itself. Not monotonic: distance 8 darkens less than 9.
inline constexpr std::array<std::int16_t, 35> ShadeTable = {
    0,  60, 60, 50, 50, 50, 40, 40, 35, 40, 30, 30, 30, 30, 20, 20, 20, 20,
    16, 16, 12, 12, 10, 10, 8,  8,  6,  6,  4,  4,  4,  2,  2,  2,  2};

static_assert(std::is_trivially_copyable_v<ProfileRec>);
static_assert(std::is_trivially_copyable_v<ColourRec>);
static_assert(std::is_trivially_copyable_v<HeightGrid>);
static_assert(std::is_trivially_copyable_v<ProfileTable>);

}  // namespace terrix
