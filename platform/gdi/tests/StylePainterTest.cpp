/*
 * Draws buttons, marks, frames, captions and icons with a StylePainter and checks the pixels that
 * result. Drawn gives each drawing a new buffer filled with kPaper; the tests then sample single
 * pixels, take the bounding box of a colour with BoxOf or count colours with Colours, while
 * ExpectOnlyInside catches drawing beyond the widget. Expected colours are read from the painter
 * itself, so the checks concern which colour role goes where, not its shade. The scroll bar test
 * compares rectangles alone and needs no buffer.
 */
#include "platform/gdi/StylePainter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/BlockFont.h"

namespace terrix::platform::testing {
namespace {

// Must differ from the colours the painter uses: several tests count paper pixels to prove that
// nothing was drawn there.
constexpr Pixel kPaper = 0x123456;  // around what is drawn, so that stray pixels show

bool Inside(const RECT& r, int x, int y) {
    return Contains(r, POINT{x, y});
}

class StylePainterTest : public ::testing::Test {
  protected:
    // A fresh 60 x 40 buffer with `draw` done on it.
    Framebuffer Drawn(const std::function<void(Painter&)>& draw) const {
        Framebuffer fb(60, 40, kPaper);
        // The rectangle is the whole buffer and not the widget's own, so a pixel drawn beside the
        // widget still lands where ExpectOnlyInside can find it.
        const DrawTarget target{&fb, POINT{0, 0}, RECT{0, 0, 60, 40}};
        Painter painter(&target);
        draw(painter);
        return fb;
    }

    // The pixels of a colour, as a bounding box; empty when there are none.
    static RECT BoxOf(const Framebuffer& fb, const RECT& within, COLORREF colour) {
        // Starts inside out, so that the first match sets all four sides. Right and bottom are
        // exclusive: a single match at (3, 4) gives {3, 4, 4, 5}.
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = within.top; y < within.bottom; ++y) {
            for (int x = within.left; x < within.right; ++x) {
                if (fb.at(x, y) == PixelOf(colour)) {
                    box = RECT{std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                }
            }
        }
        // With no match the box is still inside out; it is turned into RECT{} so that callers can
        // compare it.
        return box.empty() ? RECT{} : box;
    }

    // Counts the pixels in `r` by colour. Callers index the result directly, since operator[] on a
    // std::map gives 0 for a colour that did not occur.
    static std::map<Pixel, int> Colours(const Framebuffer& fb, const RECT& r) {
        std::map<Pixel, int> counts;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                ++counts[fb.at(x, y)];
            }
        }
        return counts;
    }

    // Every pixel outside `r` is still paper.
    static void ExpectOnlyInside(const Framebuffer& fb, const RECT& r) {
        for (int y = 0; y < fb.height(); ++y) {
            for (int x = 0; x < fb.width(); ++x) {
                if (!Inside(r, x, y)) {
                    // A failed ASSERT returns from this helper only, at the first stray pixel; the
                    // calling test goes on with its other checks.
                    ASSERT_EQ(fb.at(x, y), kPaper) << x << "," << y;
                }
            }
        }
    }

    StylePainter look;
    // Refers into `look`, so it has to be declared after it: members are initialised in the order
    // of declaration.
    const StyleColours& c = look.colours();
    const BlockFont font{6, 10};
};

// Draws the same button in five states and samples its edges, its face and the place of its label.
// The flags of ButtonState are, in order, default, pushed, disabled and focused, so the disabled
// case also asks for the focus.
TEST_F(StylePainterTest, PushButtonsShowEachStateOnlyInsideThemselves) {
    const RECT r{10, 5, 50, 29};  // 40 x 24; the label "OK" is 12 x 10
    struct Case {
        const char* name;
        ButtonState state;
        Pixel outer;        // the top left corner
        Pixel lit;          // one pixel in from it
        Pixel farCorner;    // the bottom right corner
        COLORREF labelInk;  // the colour of the label's blocks
        int shift;          // of the label, down and right
    };
    // clang-format off
    const Case cases[] = {
        {"normal",   {false, false, false, false}, PixelOf(c.highlight), PixelOf(c.face),   PixelOf(c.frame), c.text,   0},
        {"default",  {true,  false, false, false}, PixelOf(c.frame),     PixelOf(c.highlight), PixelOf(c.frame), c.text, 0},
        {"pushed",   {false, true,  false, false}, PixelOf(c.frame),     PixelOf(c.shadow), PixelOf(c.frame), c.text,   1},
        {"default and pushed", {true, true, false, false}, PixelOf(c.frame), PixelOf(c.shadow), PixelOf(c.frame), c.text, 1},
        {"disabled", {false, false, true,  true},  PixelOf(c.highlight), PixelOf(c.face),   PixelOf(c.frame), c.shadow, 0},
    };
    // clang-format on
    const int labelLeft = r.left + (r.width() - 12) / 2;
    // The label's 12 x 10 cell box is centred: left is 10 + (40 - 12) / 2 = 24 and top is 5 + (24
    // - 10) / 2 = 12.
    const int labelTop = r.top + (r.height() - 10) / 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Framebuffer fb =
            Drawn([&](Painter& p) { look.PushButton(p, r, font, "OK", k.state); });
        ExpectOnlyInside(fb, r);
        EXPECT_EQ(fb.at(r.left, r.top), k.outer);
        EXPECT_EQ(fb.at(r.left + 1, r.top + 1), k.lit);
        EXPECT_EQ(fb.at(r.right - 1, r.bottom - 1), k.farCorner);
        // A point between the button's edge and its label, where the plain face has to show in
        // every state.
        EXPECT_EQ(fb.at(r.left + 5, r.top + 3), PixelOf(c.face));
        // The label: two blocks of 4 x 8 in cells of 6 x 10, moved when pushed.
        EXPECT_EQ(BoxOf(fb, Inset(r, 2), k.labelInk),
                  (RECT{labelLeft + 1 + k.shift, labelTop + 1 + k.shift, labelLeft + 11 + k.shift,
                        labelTop + 9 + k.shift}));
        if (k.state.pushed) {
            EXPECT_EQ(Colours(fb, r)[PixelOf(c.highlight)], 0);  // no light on a pushed button
        }
        if (k.state.disabled) {
            EXPECT_EQ(Colours(fb, Inset(r, 2))[PixelOf(c.text)], 0);
            // Etched: the light copy one pixel below and right of the grey one.
            EXPECT_EQ(BoxOf(fb, Inset(r, 2), c.highlight),
                      (RECT{labelLeft + 2, labelTop + 2, labelLeft + 12, labelTop + 10}));
        }
    }
}

// Draws each button twice with only the focus flag changed and compares all pixels, so that the
// focus may alter its dots and nothing else.
TEST_F(StylePainterTest, TheFocusIsADottedFrameInsideTheButton) {
    const RECT r{10, 5, 50, 29};
    // A default button has an extra edge; running both kinds shows that the dots stay at the same
    // inset from the button's outer rectangle.
    for (const bool isDefault : {false, true}) {
        const Framebuffer plain = Drawn([&](Painter& p) {
            look.PushButton(p, r, font, "OK", ButtonState{isDefault, false, false, false});
        });
        const Framebuffer focused = Drawn([&](Painter& p) {
            look.PushButton(p, r, font, "OK", ButtonState{isDefault, false, false, true});
        });
        const RECT dots = Inset(r, StylePainter::kFocusInset);
        int changed = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                // The frame is one pixel thick: inside `dots`, but not inside `dots` shrunk by
                // one.
                const bool onFrame = Inside(dots, x, y) && !Inside(Inset(dots, 1), x, y);
                // The dots follow the parity of the buffer coordinates, not a count along each
                // side, so the pattern runs round the corners without two dots or two gaps
                // meeting.
                const bool dot = onFrame && (x + y) % 2 == 0;
                if (dot) {
                    ASSERT_EQ(focused.at(x, y), PixelOf(c.frame)) << x << "," << y;
                    // Counts expected dots, even where the plain button already had the frame
                    // colour.
                    ++changed;
                } else {
                    ASSERT_EQ(focused.at(x, y), plain.at(x, y)) << x << "," << y;
                }
            }
        }
        // The sides add up to 2w + 2h with the four corners counted twice, hence the - 4, and
        // every second pixel is a dot. A 32 x 16 frame, for example, has 92 pixels and 46 dots.
        EXPECT_EQ(changed, (2 * dots.width() + 2 * dots.height() - 4) / 2);
    }
}

// Draws each control unchecked and checked. The pair shows the ground and the ink at the centre,
// and their difference shows which pixels the mark touches.
TEST_F(StylePainterTest, CheckBoxesAndRadioButtonsShowTheirMarkInside) {
    const int x = 20;
    const int y = 10;
    const int n = StylePainter::kCheckSize;
    const RECT square{x, y, x + n, y + n};
    // The two outer pixels on each side belong to the sunken edge, which must look the same
    // whether the control is checked or not.
    const RECT inner = Inset(square, 2);
    struct Case {
        const char* name;
        bool radio;
        bool disabled;
        COLORREF ground;
        COLORREF ink;
    };
    const Case cases[] = {
        {"check box", false, false, c.window, c.text},
        {"disabled check box", false, true, c.face, c.shadow},
        {"radio button", true, false, c.window, c.text},
        {"disabled radio button", true, true, c.face, c.shadow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto draw = [&](bool checked) {
            return Drawn([&](Painter& p) {
                if (k.radio) {
                    look.RadioButton(p, x, y, checked, k.disabled);
                } else {
                    look.CheckBox(p, x, y, checked, k.disabled);
                }
            });
        };
        const Framebuffer off = draw(false);
        const Framebuffer on = draw(true);
        ExpectOnlyInside(on, square);
        // Sunken: dark at the upper left, light at the lower right.
        const int edge = k.radio ? n / 2 : 0;  // the circle's edge, halfway along
        // A circle leaves the corners of its square empty, so its edge is sampled at the middle of
        // the top and bottom rows. With a size of 13, edge would be 6 and both samples would lie
        // at x = 26; a square is sampled at its corners.
        EXPECT_EQ(on.at(x + edge, y), PixelOf(c.shadow));
        EXPECT_EQ(on.at(x + n - 1 - edge, y + n - 1), PixelOf(c.highlight));
        EXPECT_EQ(off.at(x + n / 2, y + n / 2), PixelOf(k.ground));
        EXPECT_EQ(on.at(x + n / 2, y + n / 2), PixelOf(k.ink));
        // Where the mark goes: inside the circle's rings, or the square's edges.
        const RECT mark = Inset(square, k.radio ? 4 : 2);
        // The shadow colour is both the sunken edge and the disabled ink, so the count leaves the
        // edges out; otherwise an unchecked disabled control would seem to hold a mark. More than
        // 8 pixels are wanted, so a lone dot at the centre is not enough.
        EXPECT_GT(Colours(on, mark)[PixelOf(k.ink)], 8);
        EXPECT_EQ(Colours(off, mark)[PixelOf(k.ink)], 0);
        for (int py = 0; py < 40; ++py) {
            for (int px = 0; px < 60; ++px) {
                // Compares the two drawings over the whole buffer, so a mark that paints over the
                // edge or leaves the control fails here.
                if (on.at(px, py) != off.at(px, py)) {
                    ASSERT_TRUE(Inside(inner, px, py)) << px << "," << py;
                }
            }
        }
        if (k.radio) {
            EXPECT_EQ(on.at(x, y), kPaper);  // a circle leaves the corners
            EXPECT_EQ(on.at(x + n - 1, y + n - 1), kPaper);
        }
    }
}

// Samples the two rings of each frame at opposite corners. Shadow at the upper left with highlight
// at the lower right looks sunken; the shade frame reverses the pair in its inner ring, which
// makes the groove.
TEST_F(StylePainterTest, AShadeFrameIsAGrooveAndAnEditBorderIsSunkenTwice) {
    const RECT r{5, 5, 15, 12};
    struct Case {
        const char* name;
        std::function<void(Painter&)> draw;
        // The Light fields hold the colour expected at the upper left and the Dark ones that at
        // the lower right, whichever of the two is brighter.
        COLORREF outerLight, outerDark, innerLight, innerDark;
    };
    const Case cases[] = {
        {"shade frame", [&](Painter& p) { look.ShadeFrame(p, r); }, c.shadow, c.highlight,
         c.highlight, c.shadow},
        {"edit border", [&](Painter& p) { look.EditBorder(p, r); }, c.shadow, c.highlight, c.frame,
         c.face},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Framebuffer fb = Drawn(k.draw);
        ExpectOnlyInside(fb, r);
        EXPECT_EQ(fb.at(r.left, r.top), PixelOf(k.outerLight));
        EXPECT_EQ(fb.at(r.right - 1, r.bottom - 1), PixelOf(k.outerDark));
        EXPECT_EQ(fb.at(r.left + 1, r.top + 1), PixelOf(k.innerLight));
        EXPECT_EQ(fb.at(r.right - 2, r.bottom - 2), PixelOf(k.innerDark));
        // The inside is left to what the frame holds.
        EXPECT_EQ(Colours(fb, Inset(r, 2))[kPaper], (r.width() - 4) * (r.height() - 4));
    }
}

TEST_F(StylePainterTest, ACaptionFillsItsBarAndCutsItsTextBeforeTheEnd) {
    const RECT bar{2, 3, 40, 17};
    const Framebuffer fb = Drawn(
        [&](Painter& p) { look.Caption(p, bar, font, "A caption much longer than its bar"); });
    ExpectOnlyInside(fb, bar);
    const RECT text = BoxOf(fb, bar, c.captionText);
    // The + 1 here and in the check of the top is the blank column and row with which each cell of
    // the block font begins.
    EXPECT_EQ(text.left, bar.left + StylePainter::kCaptionPadding + 1);
    // No blank column is allowed for here: the ink runs right up to the padding, so the text is
    // cut at a pixel and not after the last whole character.
    EXPECT_EQ(text.right, bar.right - StylePainter::kCaptionPadding);
    EXPECT_EQ(text.top, bar.top + (bar.height() - font.LineHeight()) / 2 + 1);
    // A named copy that is not const, because operator[] may insert and so cannot be used on a
    // const map.
    std::map<Pixel, int> colours = Colours(fb, bar);
    // Exactly two colours, bar and text: paper would be a third, so this also proves that the bar
    // is filled to its edges.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_GT(colours[PixelOf(c.captionBar)], bar.width() * bar.height() / 2);
}

TEST_F(StylePainterTest, MessageIconsCoverTheirSquareButItsCorners) {
    for (const MessageIcon icon : {MessageIcon::Exclamation, MessageIcon::Stop}) {
        const Framebuffer fb = Drawn([&](Painter& p) { look.Icon(p, 4, 3, icon); });
        const RECT square{4, 3, 4 + StylePainter::kIconSize, 3 + StylePainter::kIconSize};
        ExpectOnlyInside(fb, square);
        EXPECT_EQ(fb.at(square.left, square.top), kPaper);
        EXPECT_EQ(fb.at(square.right - 1, square.top), kPaper);
        // Up to half of the square may stay paper, which leaves room for shapes that do not fill
        // it but fails an icon that is mostly missing. Only the two upper corners have to be
        // paper.
        EXPECT_LE(Colours(fb, square)[kPaper],
                  StylePainter::kIconSize * StylePainter::kIconSize / 2);
    }
}

// LayOutScrollBar is static and only computes rectangles, so this is a plain TEST without the
// fixture.
TEST(StylePainterLayout, AScrollBarsThumbShowsTheShareAndPlaceOfWhatIsShown) {
    const RECT bar{0, 0, 14, 100};  // arrows of 14, a track of 72 from 14 to 86
    struct Case {
        const char* name;
        int first, visible, count;
        RECT thumb;
    };
    // The thumb's length is the shown share of the track and its place is the share of the
    // possible scrolling. 4 of 8 gives 72 * 4 / 8 = 36, so 14 to 50 at the start and 50 to 86 at
    // the end. 1 of 101 would be under one pixel and becomes 7; 65 pixels of travel remain, and 50
    // of 100 steps is 32.5, rounded down to 32, so the thumb starts at 46.
    const Case cases[] = {
        {"everything fits", 0, 4, 4, RECT{}},
        {"nothing to show", 0, 4, 0, RECT{}},
        {"half shown, at the start", 0, 4, 8, RECT{0, 14, 14, 50}},
        {"half shown, at the end", 4, 4, 8, RECT{0, 50, 14, 86}},
        {"a small share: never shorter than 7", 50, 1, 101, RECT{0, 46, 14, 53}},
        {"past the end: at the end", 99, 4, 8, RECT{0, 50, 14, 86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrollBarParts parts =
            StylePainter::LayOutScrollBar(bar, c.first, c.visible, c.count);
        EXPECT_EQ(parts.upArrow, (RECT{0, 0, 14, 14}));
        EXPECT_EQ(parts.downArrow, (RECT{0, 86, 14, 100}));
        EXPECT_EQ(parts.track, (RECT{0, 14, 14, 86}));
        EXPECT_EQ(parts.thumb, c.thumb);
    }
    // A bar too short for two whole arrows shares its height between them.
    const ScrollBarParts shortBar = StylePainter::LayOutScrollBar(RECT{0, 0, 14, 20}, 0, 1, 5);
    EXPECT_EQ(shortBar.upArrow, (RECT{0, 0, 14, 10}));
    EXPECT_EQ(shortBar.downArrow, (RECT{0, 10, 14, 20}));
    // One of five lines would call for a thumb, but the arrows meet at 10 and leave no track for
    // it.
    EXPECT_TRUE(shortBar.thumb.empty());
}

}  // namespace
}  // namespace terrix::platform::testing

namespace terrix::platform::testing {
namespace {

// Samples the frame from the outside in: the outer line, the lit and shaded line within it, then
// the face. Right and bottom are exclusive, so (54, 34) is the last pixel of the frame.
TEST_F(StylePainterTest, ADialogsFrameStandsOffAnyBackgroundAndLeavesItsInsideAlone) {
    const RECT r{5, 5, 55, 35};
    const Framebuffer fb = Drawn([&](Painter& p) { look.DialogFrame(p, r); });
    ExpectOnlyInside(fb, r);
    EXPECT_EQ(fb.at(5, 5), PixelOf(c.frame));
    EXPECT_EQ(fb.at(54, 34), PixelOf(c.frame));
    EXPECT_EQ(fb.at(6, 6), PixelOf(c.highlight));
    EXPECT_EQ(fb.at(53, 33), PixelOf(c.shadow));
    EXPECT_EQ(fb.at(8, 20), PixelOf(c.face));
    // Within the frame's width nothing is left undrawn, and inside it nothing is drawn.
    const RECT inside = Inset(r, StylePainter::kDialogFrameWidth);
    // Comparing the whole map proves two things at once: that each pixel inside is paper and that
    // no other colour occurs.
    EXPECT_EQ(Colours(fb, inside),
              (std::map<Pixel, int>{{kPaper, inside.width() * inside.height()}}));
    // Counts over the whole rectangle. The inside already accounts for this many paper pixels, so
    // the border can have none.
    EXPECT_EQ(Colours(fb, r)[kPaper], inside.width() * inside.height());
}

TEST_F(StylePainterTest, TheCloseBoxShowsACrossThatMovesWhilePushed) {
    const RECT r{10, 10, 26, 26};
    const Framebuffer up = Drawn([&](Painter& p) { look.CloseBox(p, r, false); });
    const Framebuffer down = Drawn([&](Painter& p) { look.CloseBox(p, r, true); });
    ExpectOnlyInside(up, r);
    // The pushed cross is one pixel further right and down, so the pushed state is checked for
    // staying inside as well.
    ExpectOnlyInside(down, r);
    const RECT cross = BoxOf(up, Inset(r, 2), c.text);
    // The box is 16 x 16 and a quarter of that is 4, so the cross spans 10 + 4 to 26 - 4 both
    // ways.
    EXPECT_EQ(cross, (RECT{14, 14, 22, 22}));  // a quarter in from each side
    EXPECT_EQ(BoxOf(down, Inset(r, 2), c.text), Offset(cross, 1, 1));
    // Both diagonals: the corners of the cross's box are ink.
    for (const POINT p : {POINT{14, 14}, POINT{21, 14}, POINT{14, 21}, POINT{21, 21}}) {
        EXPECT_EQ(up.at(p.x, p.y), PixelOf(c.text)) << p.x << "," << p.y;
    }
    // The same corner colours as for a normal and a pushed button in the push button test.
    EXPECT_EQ(up.at(10, 10), PixelOf(c.highlight));  // raised
    EXPECT_EQ(down.at(10, 10), PixelOf(c.frame));    // pushed in
}

}  // namespace
}  // namespace terrix::platform::testing
