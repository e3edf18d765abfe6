// Where the next icon goes along the bottom of one or several monitors.

#include <gtest/gtest.h>

#include "platform/desktop/IconRow.h"

namespace terrix::platform {
namespace {

constexpr SIZE kIcon{64, 48};

TEST(IconRowTest, IconsLineUpFromTheLeftBesideThoseAlreadyThere) {
    const std::vector<RECT> screen{RECT{0, 0, 1280, 720}};
    struct Case {
        const char* what;
        std::vector<RECT> taken;
        POINT place;
    };
    const Case cases[] = {
        {"the first icon", {}, POINT{0, 672}},
        {"beside one", {RECT{0, 672, 64, 720}}, POINT{64, 672}},
        {"beside a wider one of another program", {RECT{0, 660, 90, 720}}, POINT{90, 672}},
        {"in a gap that fits", {RECT{0, 672, 64, 720}, RECT{128, 672, 192, 720}}, POINT{64, 672}},
        {"not in a gap too narrow",
         {RECT{0, 672, 64, 720}, RECT{100, 672, 164, 720}},
         POINT{164, 672}},
        {"at the left when the first place came free", {RECT{64, 672, 128, 720}}, POINT{0, 672}},
        {"past a window of ours that is no icon but lies there",
         {RECT{0, 600, 300, 700}},
         POINT{300, 672}},
        {"when the row is full, at the left", {RECT{0, 672, 1280, 720}}, POINT{0, 672}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstFreeIconPlace(screen, kIcon, c.taken), c.place);
    }
}

TEST(IconRowTest, TheRowGoesOnAlongTheNextMonitorWhenOneIsFull) {
    // Two monitors side by side, given in any order, of different heights.
    const std::vector<RECT> heads{RECT{800, 0, 1600, 600}, RECT{0, 0, 800, 700}};
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, {}), (POINT{0, 652}));
    // An icon never lies across the edge between them.
    const std::vector<RECT> full{RECT{0, 652, 780, 700}};
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, full), (POINT{800, 552}));
    // Nothing to go by: the top left.
    EXPECT_EQ(FirstFreeIconPlace({}, kIcon, {}), (POINT{0, 0}));
}

}  // namespace
}  // namespace terrix::platform
