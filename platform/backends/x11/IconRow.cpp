#include "platform/backends/x11/IconRow.h"

#include <algorithm>

namespace terrix::platform {

std::optional<Strut> StrutOf(const std::vector<long>& numbers) {
    if (numbers.size() != 4 && numbers.size() != 12) {
        return std::nullopt;
    }
    // A property item holds 32 bits, whatever the width of long; a negative reach is none.
    const auto item = [&](std::size_t k) { return static_cast<std::int32_t>(numbers[k]); };
    Strut s;
    s.left = std::max(item(0), 0);
    s.right = std::max(item(1), 0);
    s.top = std::max(item(2), 0);
    s.bottom = std::max(item(3), 0);
    if (numbers.size() == 12) {
        s.leftFrom = item(4);
        s.leftTo = item(5);
        s.rightFrom = item(6);
        s.rightTo = item(7);
        s.topFrom = item(8);
        s.topTo = item(9);
        s.bottomFrom = item(10);
        s.bottomTo = item(11);
    }
    return s;
}

namespace {

// Whether the part [from, to] of an edge (the whole edge when `to` is below `from`) meets
// [low, high).
bool Meets(int from, int to, int low, int high) {
    return to < from || (from < high && to >= low);
}

}  // namespace

std::vector<RECT> WorkAreas(const std::vector<RECT>& heads, const RECT& screen,
                            const std::vector<Strut>& struts, const std::optional<RECT>& workArea) {
    std::vector<RECT> areas;
    for (const RECT& head : heads) {
        RECT area = head;
        for (const Strut& s : struts) {
            if (s.bottom > 0 && Meets(s.bottomFrom, s.bottomTo, head.left, head.right)) {
                area.bottom = std::min(area.bottom, screen.bottom - s.bottom);
            }
            if (s.top > 0 && Meets(s.topFrom, s.topTo, head.left, head.right)) {
                area.top = std::max(area.top, screen.top + s.top);
            }
            if (s.left > 0 && Meets(s.leftFrom, s.leftTo, head.top, head.bottom)) {
                area.left = std::max(area.left, screen.left + s.left);
            }
            if (s.right > 0 && Meets(s.rightFrom, s.rightTo, head.top, head.bottom)) {
                area.right = std::min(area.right, screen.right - s.right);
            }
        }
        if (workArea) {
            area = Intersect(area, *workArea);
        }
        areas.push_back(area.empty() ? head : area);
    }
    return areas;
}

RECT FitIconIntoWorkArea(const RECT& icon, const std::vector<RECT>& before,
                         const std::vector<RECT>& now) {
    if (now.empty()) {
        return icon;
    }
    // The monitor is the one whose area held the icon's middle; else the first.
    const POINT middle{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    std::size_t head = 0;
    for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
        if (Contains(before[i], middle)) {
            head = i;
            break;
        }
    }
    const RECT& area = now[head];
    int y = icon.top;
    if (head < before.size() && icon.bottom == before[head].bottom) {
        y = area.bottom - icon.height();
    }
    const int x = std::max(area.left, std::min(icon.left, area.right - icon.width()));
    y = std::max(area.top, std::min(y, area.bottom - icon.height()));
    return Offset(icon, x - icon.left, y - icon.top);
}

POINT FirstFreeIconPlace(const std::vector<RECT>& heads, SIZE size,
                         const std::vector<RECT>& taken) {
    std::vector<RECT> order = heads;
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
