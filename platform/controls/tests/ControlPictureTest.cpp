#include <gtest/gtest.h>

#include "platform/controls/tests/ControlFixture.h"

namespace terrix::platform::testing {
namespace {

// Blocks of 4 x 11 in cells of 6 x 13: the block of cell k on a line at (x, y).
RECT BlockAt(int x, int y, int k) {
    return RECT{x + 6 * k + 1, y + 1, x + 6 * k + 5, y + 12};
}

class ControlPictureTest : public ControlTest {
  protected:
    bool Filled(HWND hwnd, const RECT& r, COLORREF colour) {
        return CountOf(hwnd, r, colour) == r.width() * r.height();
    }
};

TEST_F(ControlPictureTest, StaticTextIsAlignedUnderlinedAndWrapped) {
    struct Case {
        const char* name;
        const char* text;
        DWORD style;
        int width, height;
        std::vector<POINT> lines;  // the top left of each line shown
        std::vector<int> cells;    // how many characters each has
        POINT underline;           // the cell underlined: line, cell; line -1: none
    };
    const Case cases[] = {
        {"left, with a mnemonic", "&Add", SS_LEFT, 60, 13, {{0, 0}}, {3}, {0, 0}},
        {"an ampersand shown", "a&&b", SS_LEFT, 60, 13, {{0, 0}}, {3}, {-1, 0}},
        {"right", "a&bc", SS_RIGHT, 60, 13, {{42, 0}}, {3}, {0, 1}},
        {"centred", "abcd", SS_CENTER, 60, 13, {{18, 0}}, {4}, {-1, 0}},
        {"wrapped", "aa bb &cc", SS_LEFT, 30, 26, {{0, 0}, {0, 13}}, {5, 2}, {1, 0}},
        {"one line high: cut, not wrapped", "aa bb cc", SS_LEFT, 30, 20, {{0, 0}}, {5}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND label =
            Make("static", c.text, c.style, RECT{10, 10, 10 + c.width, 10 + c.height}, -1);
        Drain();
        int blocks = 0;
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            const POINT at = c.lines[line];
            for (int k = 0; k < c.cells[line]; ++k) {
                const RECT block = BlockAt(at.x, at.y, k);
                // A space draws nothing.
                if (CountOf(label, block, colours.text) != 0) {
                    EXPECT_TRUE(Filled(label, block, colours.text)) << line << " " << k;
                    ++blocks;
                }
            }
            if (c.underline.x == static_cast<int>(line)) {
                const int left = at.x + 6 * c.underline.y;
                EXPECT_TRUE(
                    Filled(label, RECT{left, at.y + 12, left + 6, at.y + 13}, colours.text));
            }
        }
        // Nothing else in the text's colour: 44 pixels a block and 6 an underline.
        const RECT all{0, 0, c.width, c.height};
        EXPECT_EQ(CountOf(label, all, colours.text), 44 * blocks + (c.underline.x >= 0 ? 6 : 0));
        EXPECT_EQ(CountOf(label, all, colours.face) + CountOf(label, all, colours.text),
                  c.width * c.height);
        system.DestroyWindow(label);
    }
    // Disabled: etched grey, no text colour.
    const HWND label = Make("static", "&Add", WS_DISABLED, RECT{10, 10, 70, 24}, -1);
    Drain();
    EXPECT_EQ(CountOf(label, RECT{0, 0, 60, 14}, colours.text), 0);
    EXPECT_TRUE(Filled(label, BlockAt(0, 0, 1), colours.shadow));
    EXPECT_EQ(At(label, 6, 13), PixelOf(colours.highlight));  // the light copy, one pixel down
    EXPECT_EQ(system.SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ControlPictureTest, AShadeFrameDrawsOnlyItsGrooveAndLetsTheMouseThrough) {
    // The frame comes after the edit it surrounds: above it in the tree.
    const HWND edit = Make("edit", "ab", WS_TABSTOP, RECT{20, 20, 100, 41}, 120);
    const HWND frame = Make("BorShade", "", 0, RECT{10, 10, 110, 60}, -1);
    Drain();
    // The groove: a dark line and a light one within it, at the top left; inside, the parent's
    // own white and the edit's drawing, untouched.
    EXPECT_EQ(At(frame, 0, 0), PixelOf(colours.shadow));
    EXPECT_EQ(At(frame, 1, 1), PixelOf(colours.highlight));
    EXPECT_EQ(At(frame, 99, 49), PixelOf(colours.highlight));
    EXPECT_EQ(At(frame, 98, 48), PixelOf(colours.shadow));
    EXPECT_EQ(At(frame, 5, 45), PixelOf(RGB(255, 255, 255)));
    EXPECT_EQ(At(edit, 0, 0), PixelOf(colours.shadow));  // the edit's own border
    EXPECT_TRUE(Filled(edit, BlockAt(3, 4, 1), colours.text));
    // A click inside the frame goes to what lies beneath it. (Input is routed as it comes:
    // the second click comes after a frame, when the edit has let the mouse go.)
    system.SetFocus(dialog);
    Play([&](std::int64_t at) {
        backend.Click(at, MouseButton::Left, 30, 30);
        backend.Click(at + 50, MouseButton::Left, 15, 50);
    });
    EXPECT_EQ(system.GetFocus(), edit);
    const std::vector<Received> clicks = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].hwnd, dialog);
}

TEST_F(ControlPictureTest, CheckBoxesShowTheirMarkLabelAndFocus) {
    const HWND box = Make("button", "&On", BS_AUTOCHECKBOX, RECT{10, 10, 70, 27}, 130);
    Drain();
    const int labelX = StylePainter::kCheckSize + StylePainter::kCheckGap;  // 17
    const int labelY = 2;                                                   // (17 - 13) / 2
    EXPECT_TRUE(Filled(box, BlockAt(labelX, labelY, 0), colours.text));
    EXPECT_TRUE(Filled(box, RECT{labelX, labelY + 12, labelX + 6, labelY + 13}, colours.text));
    const RECT mark{4, 6, 11, 13};  // inside the square, which is 13 wide and 2 from the top
    EXPECT_EQ(CountOf(box, mark, colours.text), 0);
    system.SetFocus(box);
    system.SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    Drain();
    EXPECT_GT(CountOf(box, mark, colours.text), 8);
    // The focus dots run around the label, one pixel off it.
    EXPECT_EQ(At(box, labelX - 2, labelY - 1), PixelOf(colours.frame));
    EXPECT_EQ(At(box, labelX - 1, labelY - 1), PixelOf(colours.face));
    EXPECT_EQ(At(box, labelX, labelY - 1), PixelOf(colours.frame));
    system.SetFocus(dialog);
    Drain();
    EXPECT_EQ(At(box, labelX, labelY - 1), PixelOf(colours.face));
}

TEST_F(ControlPictureTest, ADisabledEditShowsItsTextGreyAndNoCaret) {
    const HWND edit = Make("edit", "ab", WS_TABSTOP, RECT{10, 10, 60, 31}, 120);
    system.SetFocus(edit);
    Drain();
    EXPECT_TRUE(Filled(edit, BlockAt(3, 4, 0), colours.text));
    EXPECT_TRUE(Filled(edit, RECT{3, 4, 4, 17}, colours.text));  // the caret, at the start
    system.EnableWindow(edit, false);
    Drain();
    EXPECT_TRUE(Filled(edit, BlockAt(3, 4, 0), colours.shadow));
    EXPECT_TRUE(Filled(edit, RECT{3, 4, 4, 17}, colours.window));
}

}  // namespace
}  // namespace terrix::platform::testing
