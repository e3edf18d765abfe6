#pragma once

// The row of icons along the bottom of the work area: where the next one goes, beside those
// already there, on a display of one or several monitors, and where the icons go when panels
// come, go or change.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

// What a panel keeps for itself along the edges of the screen (_NET_WM_STRUT_PARTIAL): how
// far it reaches in from each edge, and along which part of that edge (the first and last
// pixel; the whole edge when it names none).
struct Strut {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftFrom = 0;
    int leftTo = -1;
    int rightFrom = 0;
    int rightTo = -1;
    int topFrom = 0;
    int topTo = -1;
    int bottomFrom = 0;
    int bottomTo = -1;
};
// The numbers of _NET_WM_STRUT_PARTIAL (12) or _NET_WM_STRUT (4) as a strut; nothing for
// any other count.
std::optional<Strut> StrutOf(const std::vector<long>& numbers);

// Each monitor of `heads` but what the struts of panels keep of the `screen` (the root),
// within the window manager's work area `workArea` where it names one. A monitor that the
// struts would cover whole keeps its own rectangle.
std::vector<RECT> WorkAreas(const std::vector<RECT>& heads, const RECT& screen,
                            const std::vector<Strut>& struts, const std::optional<RECT>& workArea);

// Where an icon at `icon` goes when the work areas of the monitors change from `before` to
// `now` (in the same order): one that stood on the bottom of its monitor's area stands on
// the new bottom, and every one lies within the new area.
RECT FitIconIntoWorkArea(const RECT& icon, const std::vector<RECT>& before,
                         const std::vector<RECT>& now);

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
