/*
 * Places icons along the bottom edge of the monitors and carries the claims on such places to and
 * from a flat list of numbers. FirstFreeIconPlace tests candidate positions against the taken
 * rectangles it is given. The claim functions are separate steps: decoding drops what makes no
 * claim, and FreshIconClaims then filters by age. Nothing here keeps state between calls.
 */
#include "platform/desktop/IconRow.h"

#include <algorithm>

namespace terrix::platform {

POINT FirstFreeIconPlace(const std::vector<RECT>& heads, SIZE size,
                         const std::vector<RECT>& taken) {
    std::vector<RECT> order = heads;
    // Dropping empty monitors first leaves order.front() usable in the fallback at the end.
    std::erase_if(order, [](const RECT& r) { return r.empty(); });
    if (order.empty()) {
        return POINT{0, 0};
    }
    std::sort(order.begin(), order.end(), [](const RECT& a, const RECT& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    for (const RECT& head : order) {
        std::vector<int> starts{head.left};
        for (const RECT& t : taken) {
            // A right edge on the monitor's left border would only repeat the first start; one at
            // or past its right border leaves no room. On a monitor 1920 by 1080 at the origin,
            // with 64-pixel icons and one taken at 0 to 64, the starts are 0 and 64; 0 overlaps,
            // so the answer is (64, 1016).
            if (t.right > head.left && t.right < head.right) {
                starts.push_back(t.right);
            }
        }
        std::sort(starts.begin(), starts.end());
        for (int x : starts) {
            const RECT place{x, head.bottom - size.cy, x + size.cx, head.bottom};
            if (!Contains(head, place)) {
                continue;
            }
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const RECT& t) { return !Intersect(t, place).empty(); })) {
                return POINT{place.left, place.top};
            }
        }
    }
    return POINT{order.front().left, order.front().bottom - size.cy};
}

std::vector<IconClaim> FreshIconClaims(const std::vector<IconClaim>& claims, std::int64_t now) {
    std::vector<IconClaim> fresh;
    for (const IconClaim& c : claims) {
        // At now = 100, claims from 91 to 100 stay; 90 is too old and 101 lies ahead.
        if (c.second <= now && now - c.second < kIconClaimSeconds) {
            fresh.push_back(c);
        }
    }
    return fresh;
}

std::vector<long> EncodeIconClaims(const std::vector<IconClaim>& claims) {
    std::vector<long> numbers;
    for (const IconClaim& c : claims) {
        numbers.insert(numbers.end(), {static_cast<long>(c.second), static_cast<long>(c.holder),
                                       c.place.left, c.place.top, c.place.right, c.place.bottom});
    }
    return numbers;
}

std::vector<IconClaim> DecodeIconClaims(const std::vector<long>& numbers) {
    std::vector<IconClaim> claims;
    // Thirteen numbers give two claims; the odd one at the end is ignored.
    for (std::size_t i = 0; i + 6 <= numbers.size(); i += 6) {
        // A property item holds 32 bits, whatever the width of long.
        const auto item = [&](std::size_t k) { return static_cast<std::int32_t>(numbers[i + k]); };
        const RECT place{item(2), item(3), item(4), item(5)};
        if (place.empty()) {
            continue;
        }
        claims.push_back(IconClaim{item(0), static_cast<std::uint32_t>(numbers[i + 1]), place});
    }
    return claims;
}

}  // namespace terrix::platform
