/*
 * Checks the headless system's GDI calls: which pixels a rectangle covers, what selecting and
 * deleting pens and brushes return, and how many objects stay alive. The fixture opens a white 8 x
 * 6 window with one device context; the picture tests draw through a context and read the window
 * back as rows of letters. Pens and brushes normally go through create, select, draw, select the
 * old one back, delete. The fixture's own context counts as live, so a test that counts contexts
 * starts at one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// A COLORREF keeps red in its lowest byte, so kRed is 0x0000FF, while a Pixel keeps red in bits 16
// to 23. Picture therefore compares against PixelOf(kRed). White reads the same in both orders.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr Pixel kWhite = 0xFFFFFF;

class GdiTest : public HeadlessTest {
  protected:
    GdiTest() {
        window = MakeWindow(WS_POPUP, RECT{0, 0, 8, 6});
        dc = system.GetDC(window);
    }
    ~GdiTest() override { system.ReleaseDC(window, dc); }

    // The window's pixels as rows of characters: '.' white, 'R' red, 'B' blue, 'K' black.
    std::vector<std::string> Picture() const {
        RECT area;
        // PixelsOf also reports where the window lies in the framebuffer, so the loops run over
        // that area instead of starting from zero. Another colour becomes '?', which matches none
        // of the expected pictures.
        const Framebuffer* fb = system.PixelsOf(window, &area);
        std::vector<std::string> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            std::string row;
            for (int x = area.left; x < area.right; ++x) {
                const Pixel p = fb->at(x, y);
                row += p == kWhite                  ? '.'
                       : p == PixelOf(kRed)         ? 'R'
                       : p == PixelOf(kBlue)        ? 'B'
                       : p == PixelOf(RGB(0, 0, 0)) ? 'K'
                                                    : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Draws one rectangle with a new brush and pen (or the stock null ones) and cleans up.
    void Draw(RECT r, bool withPen, bool withBrush) {
        const HGDIOBJ pen = withPen ? HGDIOBJ{system.CreatePen(PS_SOLID, 1, kBlue)}
                                    : system.GetStockObject(NULL_PEN);
        const HGDIOBJ brush =
            withBrush ? HGDIOBJ{system.CreateSolidBrush(kRed)} : system.GetStockObject(NULL_BRUSH);
        const HGDIOBJ oldPen = system.SelectObject(dc, pen);
        const HGDIOBJ oldBrush = system.SelectObject(dc, brush);
        EXPECT_TRUE(system.Rectangle(dc, r.left, r.top, r.right, r.bottom));
        // The pen must leave the context before DeleteObject, which refuses a pen still in use. A
        // brush could be deleted while selected, but the context would go on painting with it.
        // Deleting a stock object succeeds and leaves it in place.
        system.SelectObject(dc, oldPen);
        system.SelectObject(dc, oldBrush);
        system.DeleteObject(pen);
        system.DeleteObject(brush);
    }

    HWND window;
    HDC dc;
};

struct Coverage {
    const char* name;
    RECT rect;
    bool pen;
    bool brush;
    std::vector<std::string> picture;
};

// Right and bottom are exclusive, and the null pen gives up one more column and row, where the
// outline would have been. So {3, 2, 5, 4} spans columns 3 and 4 and rows 2 and 3, but without a
// pen just (3, 2) is filled. With a pen, {1, 0, 6, 4} is outlined along columns 1 and 5 and rows 0
// and 3.
TEST_F(GdiTest, RectangleCoverage) {
    // clang-format off
    const Coverage cases[] = {
        {"null pen, 2x2 paints one pixel", {3, 2, 5, 4}, false, true,
         {"........", "........", "...R....", "........", "........", "........"}},
        {"null pen fills to right-2 and bottom-2", {1, 1, 5, 4}, false, true,
         {"........", ".RRR....", ".RRR....", "........", "........", "........"}},
        {"pen outlines, brush fills inside", {1, 0, 6, 4}, true, true,
         {".BBBBB..", ".BRRRB..", ".BRRRB..", ".BBBBB..", "........", "........"}},
        {"pen with the null brush outlines only", {0, 0, 3, 3}, true, false,
         {"BBB.....", "B.B.....", "BBB.....", "........", "........", "........"}},
        {"reversed corners are the same rectangle", {5, 4, 1, 1}, false, true,
         {"........", ".RRR....", ".RRR....", "........", "........", "........"}},
        {"clipped at the client area", {6, 4, 12, 12}, false, true,
         {"........", "........", "........", "........", "......RR", "......RR"}},
        {"empty with the null pen", {2, 2, 3, 3}, false, true,
         {"........", "........", "........", "........", "........", "........"}},
    };
    for (const Coverage& c : cases) {
        // clang-format on
        SCOPED_TRACE(c.name);
        RECT all{0, 0, 8, 6};
        // Each case starts from a white window, or the rectangle of the case before would show.
        // The null pen loses the last column and row, so 9 and 7 are passed to cover 8 x 6.
        system.SelectObject(dc, system.GetStockObject(NULL_PEN));
        system.SelectObject(dc, system.GetStockObject(WHITE_BRUSH));
        system.Rectangle(dc, all.left, all.top, all.right + 1, all.bottom + 1);
        Draw(c.rect, c.pen, c.brush);
        EXPECT_EQ(Picture(), c.picture);
    }
}

// A context holds a pen and a brush side by side, at first the stock black pen and white brush.
// Selecting returns the previous object of the same kind, so putting firstBrush back yields the
// brush although a pen was selected in between.
TEST_F(GdiTest, SelectObjectReturnsWhatItReplacedPerKind) {
    const HBRUSH brush = system.CreateSolidBrush(kRed);
    const HPEN pen = system.CreatePen(PS_SOLID, 1, kBlue);
    const HGDIOBJ firstBrush = system.SelectObject(dc, brush);
    EXPECT_EQ(firstBrush, system.GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(system.SelectObject(dc, pen), system.GetStockObject(BLACK_PEN));
    EXPECT_EQ(system.SelectObject(dc, firstBrush), HGDIOBJ{brush});
    EXPECT_EQ(system.SelectObject(dc, system.GetStockObject(NULL_PEN)), HGDIOBJ{pen});
}

TEST_F(GdiTest, DeleteObjectRefusesSelectedAndStalePens) {
    const HPEN pen = system.CreatePen(PS_SOLID, 1, kRed);
    const HGDIOBJ old = system.SelectObject(dc, pen);
    // A selected pen cannot be deleted, so the old one goes back first. After the delete the
    // handle is dead: DeleteObject returns false and SelectObject a null handle.
    EXPECT_FALSE(system.DeleteObject(pen));
    system.SelectObject(dc, old);
    EXPECT_TRUE(system.DeleteObject(pen));
    EXPECT_FALSE(system.DeleteObject(pen));
    EXPECT_FALSE(system.SelectObject(dc, pen));
    // The slot is reused, but the old handle does not name the new pen.
    const HPEN next = system.CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_NE(next, pen);
    EXPECT_FALSE(system.DeleteObject(pen));
    EXPECT_TRUE(system.DeleteObject(next));
    EXPECT_TRUE(system.DeleteObject(system.GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(system.DeleteObject(system.GetStockObject(NULL_PEN)));
    EXPECT_TRUE(system.GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(system.DeleteObject(HGDIOBJ{}));
    EXPECT_FALSE(system.SelectObject(HDC{}, system.GetStockObject(BLACK_PEN)));
}

TEST_F(GdiTest, ABrushDeletedWhileSelectedGoesOnPaintingItsColour) {
    const HBRUSH red = system.CreateSolidBrush(kRed);
    const HBRUSH alsoRed = system.CreateSolidBrush(kRed);
    EXPECT_EQ(system.LiveGdi().objects, 2);
    system.SelectObject(dc, system.GetStockObject(NULL_PEN));
    system.SelectObject(dc, red);
    // Deleted while selected, it goes on painting its colour until replaced.
    EXPECT_TRUE(system.DeleteObject(red));
    system.Rectangle(dc, 0, 0, 2, 2);
    EXPECT_EQ(Picture()[0][0], 'R');
    EXPECT_TRUE(system.DeleteObject(alsoRed));
    // The count falls when a handle is deleted, not when the context lets go of the object: red is
    // still selected here.
    EXPECT_EQ(system.LiveGdi().objects, 0);
    // More deletions than creations are refused, so the count cannot hide a leak.
    EXPECT_FALSE(system.DeleteObject(alsoRed));
    EXPECT_FALSE(system.DeleteObject(HGDIOBJ{0x80000000u | 0x01000000u}));
    EXPECT_FALSE(system.SelectObject(dc, HGDIOBJ{0x80000000u | 0x01000000u}));
}

// Every kind of object lives in a table of its own, so a handle names one object of one kind
// or nothing.
TEST_F(GdiTest, AHandleThatNamesNoLiveObjectIsRefused) {
    const HBRUSH kept = system.CreateSolidBrush(kBlue);
    const HBRUSH brush = system.CreateSolidBrush(kRed);
    const HPEN pen = system.CreatePen(PS_SOLID, 1, kRed);
    const HGDIOBJ stale = HGDIOBJ{brush};
    ASSERT_TRUE(system.DeleteObject(brush));
    // The next brush may take the deleted one's place; the old handle still names nothing.
    const HBRUSH next = system.CreateSolidBrush(kRed);
    struct Case {
        const char* name;
        HGDIOBJ handle;
    };
    const Case cases[] = {
        {"deleted brush", stale},
        {"a brush's colour with the brush bit", HGDIOBJ{0x80000000u | PixelOf(kRed)}},
        {"another generation of a stock brush's slot",
         HGDIOBJ{system.GetStockObject(WHITE_BRUSH).value ^ (1u << 18)}},
        {"a device context", HGDIOBJ{dc.value}},
        {"a pen's handle one slot on", HGDIOBJ{HGDIOBJ{pen}.value + 1}},
        {"all bits", HGDIOBJ{0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(system.SelectObject(dc, c.handle));
        EXPECT_FALSE(system.DeleteObject(c.handle));
    }
    EXPECT_EQ(system.LiveGdi().objects, 3);
    EXPECT_TRUE(system.DeleteObject(next));
    EXPECT_TRUE(system.DeleteObject(pen));
    EXPECT_TRUE(system.DeleteObject(kept));
    EXPECT_EQ(system.LiveGdi().objects, 0);
}

// With a counter that fell on every delete call, one leaked brush and a second delete of the other
// would give 2 - 2 = 0. The repeated delete is refused, so the count stays at 1 until the leaked
// brush itself goes.
TEST_F(GdiTest, ALeakAndADoubleDeleteDoNotCancelOut) {
    const HBRUSH leaked = system.CreateSolidBrush(kRed);
    const HBRUSH brush = system.CreateSolidBrush(kBlue);
    EXPECT_TRUE(system.DeleteObject(brush));
    EXPECT_FALSE(system.DeleteObject(brush));
    EXPECT_EQ(system.LiveGdi().objects, 1);
    const HPEN pen = system.CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_TRUE(system.DeleteObject(pen));
    EXPECT_FALSE(system.DeleteObject(pen));
    EXPECT_EQ(system.LiveGdi().objects, 1);
    EXPECT_TRUE(system.DeleteObject(leaked));
    EXPECT_EQ(system.LiveGdi().objects, 0);
}

TEST_F(GdiTest, AFullTableRefusesNewObjectsUntilOneIsDeleted) {
    std::vector<HBRUSH> brushes;
    // A full table answers with a null handle, which ends the loop. The bound inside fails the
    // test at 1,048,576 brushes if no limit ever comes.
    for (HBRUSH b = system.CreateSolidBrush(kRed); b; b = system.CreateSolidBrush(kRed)) {
        brushes.push_back(b);
        ASSERT_LT(brushes.size(), 1u << 20);
    }
    EXPECT_GT(brushes.size(), 100'000u);
    EXPECT_EQ(system.LiveGdi().objects, static_cast<int>(brushes.size()));
    // Pens have a table of their own.
    const HPEN pen = system.CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_TRUE(pen);
    // One deletion makes room for one creation: the next brush gets a new handle and the one after
    // it is refused. The new handle then replaces the old in the list, or the clean-up loop would
    // fail on a stale one.
    EXPECT_TRUE(system.DeleteObject(brushes[5]));
    const HBRUSH again = system.CreateSolidBrush(kBlue);
    ASSERT_TRUE(again);
    EXPECT_NE(again, brushes[5]);
    EXPECT_FALSE(system.CreateSolidBrush(kBlue));
    brushes[5] = again;
    for (const HBRUSH b : brushes) {
        ASSERT_TRUE(system.DeleteObject(b));
    }
    EXPECT_TRUE(system.DeleteObject(pen));
    EXPECT_EQ(system.LiveGdi().objects, 0);
}

TEST_F(GdiTest, ThePerPixelPatternLeaksNothing) {
    const GdiCounts before = system.LiveGdi();
    EXPECT_EQ(before, (GdiCounts{0, 1}));
    system.SelectObject(dc, system.GetStockObject(NULL_PEN));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // With the null pen a 2 x 2 rectangle paints just its top left pixel, so each of the
            // 48 pixels gets a brush of its own. An even x + y gives blue, so row 0 begins with B
            // and row 1 with R.
            const HBRUSH brush = system.CreateSolidBrush((x + y) % 2 != 0 ? kRed : kBlue);
            const HGDIOBJ old = system.SelectObject(dc, brush);
            system.Rectangle(dc, x, y, x + 2, y + 2);
            system.SelectObject(dc, old);
            system.DeleteObject(brush);
        }
    }
    EXPECT_EQ(system.LiveGdi(), before);
    EXPECT_EQ(Picture()[0], "BRBRBRBR");
    EXPECT_EQ(Picture()[1], "RBRBRBRB");
    const HBRUSH leaked = system.CreateSolidBrush(kRed);
    const HDC second = system.GetDC(window);
    EXPECT_EQ(system.LiveGdi(), (GdiCounts{1, 2}));
    system.DeleteObject(leaked);
    system.ReleaseDC(window, second);
    // Releasing the same context twice returns 0 and must not lower the count below the fixture's
    // own context.
    EXPECT_EQ(system.ReleaseDC(window, second), 0);
    EXPECT_EQ(system.LiveGdi(), before);
}

// The child's context has its origin at the child's corner and is clipped to its 3 x 2 area. The
// rectangle from -10 to 20 therefore lands on columns 2 to 4 and rows 1 and 2 of the parent, whose
// pixels show the child's drawing.
TEST_F(GdiTest, AChildDrawsOnlyInsideItsOwnArea) {
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{2, 1, 5, 3}, window);
    const HDC childDc = system.GetDC(child);
    system.SelectObject(childDc, system.GetStockObject(NULL_PEN));
    const HBRUSH brush = system.CreateSolidBrush(kRed);
    const HGDIOBJ old = system.SelectObject(childDc, brush);
    system.Rectangle(childDc, -10, -10, 20, 20);
    system.SelectObject(childDc, old);
    system.DeleteObject(brush);
    system.ReleaseDC(child, childDc);
    EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "..RRR...", "..RRR...", "........",
                                                   "........", "........"}));
    RECT clientOfChild;
    system.GetClientRect(child, clientOfChild);
    EXPECT_EQ(clientOfChild, (RECT{0, 0, 3, 2}));
}

// A context outlives its window. Drawing through it still reports success, and it has to be
// released like any other, which returns 1.
TEST_F(GdiTest, DrawingIntoADestroyedWindowDoesNothing) {
    const HWND other = MakeWindow();
    const HDC otherDc = system.GetDC(other);
    system.DestroyWindow(other);
    EXPECT_TRUE(system.Rectangle(otherDc, 0, 0, 2, 2));
    EXPECT_EQ(system.ReleaseDC(other, otherDc), 1);
}

TEST_F(GdiTest, TheSystemPaletteHoldsTheSixteenStandardColours) {
    PALETTEENTRY entries[16];
    EXPECT_EQ(system.GetSystemPaletteEntries(dc, 0, 16, entries), 16u);
    auto rgb = [](const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); };
    EXPECT_EQ(rgb(entries[0]), RGB(0, 0, 0));
    EXPECT_EQ(rgb(entries[1]), RGB(128, 0, 0));
    EXPECT_EQ(rgb(entries[7]), RGB(192, 192, 192));
    EXPECT_EQ(rgb(entries[8]), RGB(128, 128, 128));
    EXPECT_EQ(rgb(entries[12]), RGB(0, 0, 255));
    EXPECT_EQ(rgb(entries[15]), RGB(255, 255, 255));
    PALETTEENTRY tail[4];
    // The count is cut at the end of the palette: from entry 14 there are just 14 and 15, so 2 is
    // returned and the rest of tail is not read.
    EXPECT_EQ(system.GetSystemPaletteEntries(dc, 14, 4, tail), 2u);
    EXPECT_EQ(rgb(tail[0]), RGB(0, 255, 255));
}

}  // namespace
}  // namespace terrix::platform::testing
