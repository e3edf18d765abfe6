// The look of an icon: its cell and title at two densities, and pictures scaled to fit it.

#include "platform/gdi/IconLook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/BlockFont.h"

namespace terrix::platform::testing {
namespace {

TEST(IconLookTest, TheTitleIsBrokenIntoTwoLinesWithinTheCellAndCutAfterThat) {
    const BlockFont font(6, 10);  // eleven characters to a line of the 72-pixel cell
    struct Case {
        const char* title;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Terrix1", {"Terrix1"}},
        {"dialog-demo", {"dialog-demo"}},
        {"Screen blanker", {"Screen", "blanker"}},
        {"A title of many short words", {"A title of", "many sho..."}},
        {"Unbreakablewordlonger", {"Unbreakable", "wordlonger"}},
        {"Select-pattern-dialog", {"Select-", "pattern-..."}},
        {"Two  spaces ", {"Two spaces"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const IconLayout layout = LayOutIcon(&font, c.title, 96);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.pictureSize, 32);
        EXPECT_EQ(layout.size.cx, 72);
        for (const std::string& line : layout.lines) {
            EXPECT_LE(font.Measure(line), 72 - 4);
        }
        const int lines = static_cast<int>(layout.lines.size());
        EXPECT_EQ(layout.title.height(), 10 * lines);
        EXPECT_EQ(layout.size.cy, 2 + 32 + 2 + 10 * lines + (lines > 0 ? 2 : 0));
        if (lines > 0) {
            EXPECT_EQ(layout.title.top, 2 + 32 + 2);
            EXPECT_EQ(layout.title.left + layout.title.right, 72);  // centred
        }
    }
    // At twice the density everything but the font (which scales itself) doubles.
    const IconLayout dense = LayOutIcon(&font, "Terrix1", 192);
    EXPECT_EQ(dense.pictureSize, 64);
    EXPECT_EQ(dense.size.cx, 144);
    EXPECT_EQ(dense.picture, (POINT{40, 4}));
    // Without a font there is only the picture.
    EXPECT_TRUE(LayOutIcon(nullptr, "Terrix1", 96).lines.empty());
    EXPECT_EQ(LayOutIcon(nullptr, "Terrix1", 96).size.cy, 36);
}

TEST(IconLookTest, AScaledPictureAveragesWhatItCoversByItsCoverage) {
    IconImage icon(2, 2);
    icon.pixels = {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0x80FFFFFFu};
    const IconImage doubled = ScaledIcon(icon, 4, 4);
    EXPECT_EQ(doubled.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(doubled.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(doubled.at(3, 0) >> 24, 0u);
    EXPECT_EQ(doubled.at(2, 3), 0x80FFFFFFu);
    // Down to one pixel: the transparent pixel lends no colour, only less coverage.
    const IconImage one = ScaledIcon(icon, 1, 1);
    const std::uint32_t alpha = (255 + 255 + 128 + 2) / 4;
    EXPECT_EQ(one.at(0, 0) >> 24, alpha);
    const std::uint32_t red = (255 * 255 + 255 * 128 + 638 / 2) / 638;
    EXPECT_EQ((one.at(0, 0) >> 16) & 0xFF, red);
    EXPECT_EQ(one.at(0, 0) & 0xFF, (255 * 255 + 255 * 128 + 638 / 2) / 638);
}

TEST(IconLookTest, TheSystemsWindowPictureIsOpaqueInsideAndClearAround) {
    for (const int size : {16, 32, 64}) {
        SCOPED_TRACE(size);
        const IconImage icon = StylePainter::WindowIcon(size);
        ASSERT_EQ(icon.width, size);
        EXPECT_EQ(icon.at(0, 0) >> 24, 0u);
        EXPECT_EQ(icon.at(size - 1, size - 1) >> 24, 0u);
        EXPECT_EQ(icon.at(size / 2, size / 2), 0xFFFFFFFFu);                    // the white client
        EXPECT_EQ(icon.at(size / 2, size / 8), 0xFF000000u);                    // the outline
        EXPECT_EQ(icon.at(size / 2, size / 8 + 2 * (size / 16)), 0xFF000080u);  // the bar
    }
}

}  // namespace
}  // namespace terrix::platform::testing
