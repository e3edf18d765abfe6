#include "platform/desktop/IconRow.h"

#include <algorithm>

namespace terrix::platform {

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

}  // namespace terrix::platform
