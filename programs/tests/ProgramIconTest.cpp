// The programs' icons: each program's resources hold its own picture at every size a desktop
// asks for, and its main window, shown as its icon, shows that picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/gdi/IconLook.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Resources.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/BlockFont.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;

// The sizes of the desktop's icon themes, in the order the pictures are embedded.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Pixels carry their alpha in the top byte, so 0xFF102030 gives 255. The value is unsigned, so the
// shift brings in zeros and needs no mask.
std::uint32_t AlphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}

TEST(ProgramIconTest, EachProgramsResourcesHoldItsOwnIconAtEverySize) {
    // Gathers each program's 32-pixel picture as the loop passes it, for the comparison between
    // programs at the end.
    std::vector<IconImage> middleSized;
    for (const shell::ProgramDescriptor* program : AllPrograms()) {
        SCOPED_TRACE(program->name);
        const Resources resources = shell::ResourcesOf(*program);
        // The lookup goes by the descriptor's name, so an icon stored under another name fails
        // here even if its pictures are right.
        const IconResource* icon = resources.FindIcon(program->name);
        ASSERT_NE(icon, nullptr);
        // Must stop the test on a mismatch, since the loop below indexes pngs by position in
        // kSizes.
        ASSERT_EQ(icon->pngs.size(), std::size(kSizes));
        for (std::size_t i = 0; i < std::size(kSizes); ++i) {
            const int size = kSizes[i];
            SCOPED_TRACE(size);
            IconImage picture;
            std::string reason;
            ASSERT_TRUE(DecodePngIcon(icon->pngs[i], picture, reason)) << reason;
            // The size is settled before any pixel is read: the corner checks go as far as size -
            // 1 in both directions.
            ASSERT_EQ(picture.width, size);
            ASSERT_EQ(picture.height, size);
            // A tile with rounded corners: what lies beneath shows at the corners, the middle
            // covers it.
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0},
                                       std::pair{0, size - 1}, std::pair{size - 1, size - 1}}) {
                EXPECT_EQ(AlphaOf(picture.at(x, y)), 0u) << x << "," << y;
            }
            EXPECT_EQ(AlphaOf(picture.at(size / 2, size / 2)), 255u);
            // The small ones are drawn pixel by pixel, never scaled down: each pixel covers
            // what is beneath or lets it show, with no blurred edge.
            if (size <= 32) {
                // Counts alphas from 1 to 254; a single one fails the check.
                const auto partial = std::count_if(
                    picture.pixels.begin(), picture.pixels.end(),
                    [](std::uint32_t p) { return AlphaOf(p) != 0 && AlphaOf(p) != 255; });
                EXPECT_EQ(partial, 0);
            }
            if (size == 32) {
                middleSized.push_back(picture);
            }
        }
    }
    // Four pictures, none borrowed from another program.
    ASSERT_EQ(middleSized.size(), 4u);
    // Starting b at a + 1 compares each pair once and no picture with itself: four pictures make
    // six comparisons.
    for (std::size_t a = 0; a < middleSized.size(); ++a) {
        for (std::size_t b = a + 1; b < middleSized.size(); ++b) {
            EXPECT_NE(middleSized[a].pixels, middleSized[b].pixels) << a << " and " << b;
        }
    }
}

TEST(ProgramIconTest, EachProgramStartsAsAnIconThatShowsItsPicture) {
    const StyleColours colours;
    for (const shell::ProgramDescriptor* program : AllPrograms()) {
        SCOPED_TRACE(program->name);
        HeadlessBackend backend(640, 480);
        WindowSystem system(backend);
        testing::BlockFontSource fonts;
        system.SetFontSource(&fonts);
        testing::ScratchFolder folder("program-icon");
        const shell::ProgramPlaces places{folder.path(), folder.path()};

        IconImage expected;
        std::string reason;
        // Index 2 is the 32-pixel picture, by the order of kSizes; the width check below catches a
        // changed order.
        ASSERT_TRUE(
            DecodePngIcon(shell::ResourcesOf(*program).icons.at(0).pngs[2], expected, reason))
            << reason;
        ASSERT_EQ(expected.width, 32);

        HWND mainWindow{};
        shell::ProgramEvents events;
        events.started = [&](HWND hwnd) { mainWindow = hwnd; };
        // A failed ASSERT inside the step leaves only that lambda, and a step that never ran would
        // fail nothing. The count, checked after the run, shows that all 1024 pixels were reached.
        int compared = 0;
        backend.At(100, [&] {
            ASSERT_TRUE(system.IsIconic(mainWindow));
            const std::optional<TopLevelView> view = backend.ViewOf(mainWindow);
            ASSERT_TRUE(view.has_value());
            ASSERT_EQ(view->role, WindowRole::Icon);
            std::string error;
            // Laid out from the same font, name and DPI as the window, to learn where in it the
            // picture lies. That offset is added to the window's place on the screen.
            const IconLayout layout =
                LayOutIcon(system.DialogFont(error), std::string(program->name), backend.Dpi());
            ASSERT_EQ(layout.pictureSize, 32);
            const Framebuffer screen = backend.Screen();
            const int left = view->screenRect.left + layout.picture.x;
            const int top = view->screenRect.top + layout.picture.y;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const std::uint32_t p = expected.at(x, y);
                    // An opaque pixel must show its own colour without the alpha byte, 0xFF336699
                    // as 0x336699; any other must show the face colour beneath. This two-way
                    // choice suffices because the 32-pixel pictures have no partial alpha, which
                    // the test above checks.
                    const Pixel wanted =
                        AlphaOf(p) == 255 ? Pixel{p & 0xFFFFFFu} : PixelOf(colours.face);
                    ASSERT_EQ(screen.at(left + x, top + y), wanted) << x << "," << y;
                    ++compared;
                }
            }
            // Closing the window lets the program finish by itself with its exit code. A failed
            // assertion above skips this, and the end time set below then bounds the run.
            system.PostMessage(mainWindow, WM_CLOSE, 0, 0);
        });
        backend.EndAt(10'000);
        const std::optional<int> exitCode =
            backend.Run([&] { return shell::RunProgram(*program, system, places, events); });
        // The fonts are declared after the system and so destroyed before it; the pointer is
        // cleared while they still exist.
        system.SetFontSource(nullptr);
        // An empty result compares unequal to 0, so a run that gave no exit code fails too.
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(compared, 32 * 32);
    }
}

}  // namespace
}  // namespace terrix::programs
