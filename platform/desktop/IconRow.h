#pragma once

// The row of icons along the bottom of the screen: where the next one goes, beside those
// already there, on a display of one or several monitors.

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

// The first place from the left for an icon of `size` along the bottom of the monitors
// `heads` (taken from the leftmost on) that lies wholly on one monitor and overlaps none of
// `taken`. Places are tried at a monitor's left edge and right beside each taken place, so
// icons of any size line up without gaps. When the row is full, the leftmost place.
POINT FirstFreeIconPlace(const std::vector<RECT>& heads, SIZE size, const std::vector<RECT>& taken);

// A place that a program chose for its icon, at `second` on the machine's steady clock, held
// by a window (`holder`) that lives as long as the program's connection to the display. Its
// icon shows there only a moment later: programs started together see no icon of each other
// yet, and without the claims they would all choose the same place.
struct IconClaim {
    std::int64_t second = 0;
    std::uint32_t holder = 0;
    RECT place;
    bool operator==(const IconClaim&) const = default;
};
// How long a claim holds: long enough for a busy program to show its icon, which then holds
// its place itself.
inline constexpr std::int64_t kIconClaimSeconds = 10;

// The claims still in force at `now`: made less than kIconClaimSeconds before it, and not in
// its future (the clock of another machine). Whether the holder still runs is the caller's.
std::vector<IconClaim> FreshIconClaims(const std::vector<IconClaim>& claims, std::int64_t now);

// The claims as the numbers of a property of 32-bit items, and back; numbers that make no
// whole claim are dropped.
std::vector<long> EncodeIconClaims(const std::vector<IconClaim>& claims);
std::vector<IconClaim> DecodeIconClaims(const std::vector<long>& numbers);

}  // namespace terrix::platform
