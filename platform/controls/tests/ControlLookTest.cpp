/*
 * Tests how a label, a button and an edit look when drawn in a real TrueType font. Glyph shapes
 * and sizes are not fixed here, so each test draws its controls, drains the queue and then
 * measures the box of pixels that differ from the ground. Those boxes are compared with the
 * control's size and with what the dialog font measures, allowing a pixel or so where glyphs may
 * fall short of their cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/gdi/StylePainter.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// Controls drawn in the real dialog font, whose glyphs blend into what is beneath them.
class ControlLookTest : public HeadlessTest {
  protected:
    ControlLookTest() {
        system.SetFontSource(&fonts_);
        RegisterControls(system);
        dialog = MakeWindow(WS_POPUP, RECT{0, 0, 320, 240});
        system.ShowWindow(dialog, SW_SHOWNORMAL);
    }
    // fonts_ is a member of this class and is gone before the base class is torn down, so the
    // system has to let go of it here.
    ~ControlLookTest() override { system.SetFontSource(nullptr); }

    const Font& font() {
        std::string error;
        const Font* f = system.DialogFont(error);
        EXPECT_NE(f, nullptr) << error;
        return *f;
    }
    // The box of the pixels of a control inside `r` that are not of the ground's colour.
    RECT InkBox(HWND hwnd, const RECT& r, COLORREF ground) const {
        RECT area;
        const Framebuffer* fb = system.PixelsOf(hwnd, &area);
        // The box starts inside out, so the first inked pixel sets all four edges. If there is
        // none it stays inverted, and the return turns it into RECT{}, which tests can compare
        // with.
        RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const Pixel p = fb->at(area.left + x, area.top + y);
                if (p != PixelOf(ground)) {
                    box = RECT{std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                }
            }
        }
        return box.empty() ? RECT{} : box;
    }

    const StyleColours colours;
    HWND dialog;

  private:
    TtfFontSource fonts_;
};

TEST_F(ControlLookTest, TheMnemonicIsUnderlinedBelowItsLetterAlone) {
    const HWND label = system.CreateControl("static", "&Comments", SS_LEFT | WS_VISIBLE,
                                            RECT{10, 10, 110, 40}, dialog, -1);
    DrainQueue(system);
    const int line = font().LineHeight();
    const int c = font().Measure("C");
    const RECT word{0, 0, 100, line};
    const RECT underline = InkBox(label, RECT{0, line - 1, 100, line}, colours.face);
    EXPECT_EQ(underline, (RECT{0, line - 1, c, line}));
    // Between the letters and their underline a row stays clear under the C.
    EXPECT_EQ(InkBox(label, RECT{0, line - 2, c, line - 1}, colours.face), RECT{});
    const RECT letters = InkBox(label, RECT{0, 0, 100, line - 1}, colours.face);
    EXPECT_GT(letters.width(), 5 * c);
    EXPECT_TRUE(Contains(word, letters));
}

TEST_F(ControlLookTest, AButtonsLabelIsCentredAndAnEditsTextStartsInsideItsBorder) {
    const HWND button = system.CreateControl("button", "Cancel", BS_PUSHBUTTON | WS_VISIBLE,
                                             RECT{10, 10, 90, 34}, dialog, 2);
    const HWND edit =
        system.CreateControl("edit", "W\xE9", WS_VISIBLE, RECT{10, 50, 90, 72}, dialog, 120);
    DrainQueue(system);
    // Three pixels are left out on each side so that the button's border does not count as ink.
    // Left plus right is twice the centre: a label from 22 to 58 gives 80, the button's width, and
    // a difference of 2 means one pixel off centre.
    const RECT label = InkBox(button, RECT{3, 3, 77, 21}, colours.face);
    ASSERT_FALSE(label.empty());
    EXPECT_LE(std::abs((label.left + label.right) - 80), 2);
    EXPECT_LE(std::abs((label.top + label.bottom) - 24), 3);
    const RECT area = StylePainter::EditTextArea(RECT{0, 0, 80, 22});
    const RECT text = InkBox(edit, Inset(RECT{0, 0, 80, 22}, 2), colours.window);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(Contains(area, text));
    EXPECT_LE(text.left, area.left + 1);
    // The edit holds the Windows-1252 byte E9, while the font measures UTF-8, hence the two
    // spellings of one letter. The edit is not given the focus, so no caret widens the ink.
    EXPECT_LE(std::abs(text.width() - font().Measure("W\xC3\xA9")), 2);
}

}  // namespace
}  // namespace terrix::platform::testing
