/*
 * Checks the drawing helper that paints fills, frames, bevels, focus dots, text and icons into a
 * device context's target. The fixture paints a 10 x 6 window white and puts a 6 x 4 child in it,
 * so drawing through the child's context shows both the shift of the origin and the clipping.
 * Results are read from the window's framebuffer and compared as rows of letters.
 */
#include "platform/gdi/Painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/BlockFont.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A window of 10 x 6 white pixels, and a child of it at (2, 1), 6 x 4, to paint through.
class PainterTest : public HeadlessTest {
  protected:
    PainterTest() {
        window = MakeWindow(WS_POPUP, RECT{0, 0, 10, 6});
        child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{2, 1, 8, 5}, window);
        dc = system.GetDC(window);
        childDc = system.GetDC(child);
        Painter(system.TargetOf(dc)).Fill(RECT{0, 0, 10, 6}, RGB(255, 255, 255));
    }
    ~PainterTest() override {
        system.ReleaseDC(child, childDc);
        system.ReleaseDC(window, dc);
    }

    // The window's pixels: '.' white, 'R' red, 'B' blue, 'K' black, '?' anything else.
    std::vector<std::string> Picture() const {
        const Framebuffer* fb = system.PixelsOf(window);
        std::vector<std::string> rows;
        for (int y = 0; y < 6; ++y) {
            std::string row;
            for (int x = 0; x < 10; ++x) {
                const Pixel p = fb->at(x, y);
                row += p == 0xFFFFFF          ? '.'
                       : p == PixelOf(kRed)   ? 'R'
                       : p == PixelOf(kBlue)  ? 'B'
                       : p == PixelOf(kBlack) ? 'K'
                                              : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // For colours that Picture can show only as '?', such as blended ones.
    Pixel At(int x, int y) const { return system.PixelsOf(window)->at(x, y); }

    HWND window;
    HWND child;
    HDC dc;
    HDC childDc;
};

// Right and bottom are exclusive and nothing more is lost: filling {1, 1, 4, 3} paints columns 1
// to 3 and rows 1 and 2. The focus frame {1, 0, 7, 5} has its right edge at column 6, where row 1
// stays white (6 + 1 is odd) and row 2 gets a dot (6 + 2 is even).
TEST_F(PainterTest, FramesBevelsAndFocusDotsTakeTheEdgesTheySay) {
    struct Case {
        const char* name;
        std::function<void(Painter&)> draw;
        std::vector<std::string> picture;
    };
    // clang-format off
    const Case cases[] = {
        {"fill", [](Painter& p) { p.Fill(RECT{1, 1, 4, 3}, kRed); },
         {"..........", ".RRR......", ".RRR......", "..........", "..........", ".........."}},
        {"frame", [](Painter& p) { p.Frame(RECT{0, 0, 5, 4}, kRed); },
         {"RRRRR.....", "R...R.....", "R...R.....", "RRRRR.....", "..........", ".........."}},
        {"bevel: the dark sides own both their ends",
         [](Painter& p) { p.Bevel(RECT{0, 0, 5, 4}, kRed, kBlue); },
         {"RRRRB.....", "R...B.....", "R...B.....", "BBBBB.....", "..........", ".........."}},
        {"focus dots where x + y is even",
         [](Painter& p) { p.FocusFrame(RECT{1, 0, 7, 5}, kBlack); },
         {"..K.K.K...", ".K........", "......K...", ".K........", "..K.K.K...", ".........."}},
        {"nothing for empty rectangles",
         [](Painter& p) {
             p.Frame(RECT{3, 3, 3, 5}, kRed);
             // Reversed corners are not swapped, as the system's Rectangle would do, so this
             // counts as empty too.
             p.Bevel(RECT{4, 4, 2, 2}, kRed, kBlue);
             p.FocusFrame(RECT{1, 1, 1, 1}, kBlack);
             p.Fill(RECT{5, 1, 4, 2}, kRed);
         },
         {"..........", "..........", "..........", "..........", "..........", ".........."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painter painter(system.TargetOf(dc));
        painter.Fill(RECT{0, 0, 10, 6}, RGB(255, 255, 255));
        c.draw(painter);
        EXPECT_EQ(Picture(), c.picture);
    }
}

TEST_F(PainterTest, DrawsInTheContextsCoordinatesAndOnlyInsideItsClips) {
    Painter painter(system.TargetOf(childDc));
    EXPECT_EQ(painter.clip(), (RECT{0, 0, 6, 4}));
    painter.Frame(RECT{-1, -1, 7, 5}, kRed);  // all of it outside the child
    painter.Fill(RECT{0, 0, 2, 1}, kBlue);
    // ClippedTo intersects with the clip already in force and keeps the origin. {3, 1, 20, 3}
    // becomes {3, 1, 6, 3} in the child, which is columns 5 to 7 and rows 2 and 3 of the window.
    Painter part = painter.ClippedTo(RECT{3, 1, 20, 3});
    EXPECT_EQ(part.clip(), (RECT{3, 1, 6, 3}));
    part.Fill(RECT{-5, -5, 50, 50}, kBlack);
    part.SetPixel(2, 1, kRed);  // outside the part's clip
    EXPECT_EQ(Picture(), (std::vector<std::string>{"..........", "..BB......", ".....KKK..",
                                                   ".....KKK..", "..........", ".........."}));
    // A part outside the context draws nothing at all.
    Painter none = painter.ClippedTo(RECT{10, 10, 20, 20});
    EXPECT_TRUE(none.clip().empty());
    none.Fill(RECT{-100, -100, 100, 100}, kRed);
    EXPECT_EQ(Picture()[3], ".....KKK..");
}

TEST_F(PainterTest, AContextWhoseWindowHasGoneDrawsNothing) {
    const HWND other = MakeWindow(WS_POPUP, RECT{0, 0, 4, 4});
    const HDC otherDc = system.GetDC(other);
    system.DestroyWindow(other);
    // A context without a window has no target, and a Painter built on null must accept calls: its
    // clip is empty, so fills and text have nowhere to go.
    EXPECT_EQ(system.TargetOf(otherDc), nullptr);
    Painter painter(system.TargetOf(otherDc));
    EXPECT_TRUE(painter.clip().empty());
    painter.Fill(RECT{0, 0, 4, 4}, kRed);
    painter.Text(BlockFont(), 0, 0, "x", kRed);
    system.ReleaseDC(other, otherDc);
    EXPECT_EQ(Painter(system.TargetOf(HDC{})).clip(), RECT{});
}

// Each letter's block sits one pixel in from the left and top of its cell. 'a' at (0, 0) fills (1,
// 1) and (1, 2) of the child, which is column 3, rows 2 and 3 of the window. The cell of 'b'
// starts at 6, past the clip's right edge at 4.
TEST_F(PainterTest, TextGoesWhereTheContextSaysCutByTheClip) {
    const BlockFont font(3, 4);  // blocks of 1 x 2 pixels in cells of 3 x 4
    Painter painter(system.TargetOf(childDc));
    painter.ClippedTo(RECT{0, 0, 4, 4}).Text(font, 0, 0, "a b", kRed);  // 'b' is cut off
    painter.Text(font, 4, 1, "c", kBlue);
    EXPECT_EQ(Picture(), (std::vector<std::string>{"..........", "..........", "...R......",
                                                   "...R...B..", ".......B..", ".........."}));
}

TEST_F(PainterTest, IconsBlendByTheirTransparencyAndAreClipped) {
    IconImage icon(3, 2);
    icon.Set(0, 0, PixelOf(kRed));
    // Written directly, because this pixel needs an alpha of its own. Over white it leaves 255 -
    // 128 = 127 in each channel, which Picture shows as '?', so the exact value is checked at the
    // end.
    icon.pixels[1] = 0x80000000u;  // half transparent black
    icon.Set(2, 1, PixelOf(kBlue));
    Painter painter(system.TargetOf(dc));
    painter.Icon(icon, 1, 1);
    painter.Icon(icon, 8, 4);    // its last column is off the window
    painter.Icon(icon, -2, -1);  // only its bottom right pixel is on it
    EXPECT_EQ(Picture(), (std::vector<std::string>{"B.........", ".R?.......", "...B......",
                                                   "..........", "........R?", ".........."}));
    EXPECT_EQ(At(2, 1), PixelOf(RGB(127, 127, 127)));  // white half covered by black
}

}  // namespace
}  // namespace terrix::platform::testing
