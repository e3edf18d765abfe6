/*
 * Checks the message box's layout and drawing without a window system. LayOutMessageBox turns a
 * font, caption, text and style into rectangles and lines, and DrawMessageBox paints that layout
 * into a Framebuffer. The tests compare the rectangles with measurements from the same font, or
 * count and compare pixels by colour, so they hold for a range of exact positions. The fixture
 * opens the font before each test and offers Drawn, which leaves a margin of a known colour round
 * the box.
 */
#include "platform/dialogs/MessageBoxLook.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/fonts/TtfFont.h"

namespace terrix::platform {
namespace {

// The tests rely on the box not painting this colour anywhere, so a pixel that still has it was
// left untouched.
constexpr Pixel kOutside = 0x123456;
constexpr Pixel kFace = PixelOf(RGB(192, 192, 192));
constexpr Pixel kYellow = PixelOf(RGB(255, 255, 0));
constexpr Pixel kRed = PixelOf(RGB(255, 0, 0));
constexpr Pixel kWhite = PixelOf(RGB(255, 255, 255));
constexpr Pixel kBlack = PixelOf(RGB(0, 0, 0));

// Long enough to be wrapped over several lines, and past the 100 characters from which the first
// test expects a wide box.
const char* const kLong =
    "The pattern file could not be read because it ends in the middle of a record. Choose "
    "another file, or make a new pattern and save it under the same name, then try again. "
    "Nothing has been changed.";

// Reduces each run of blanks and line breaks to one space, so that a text and its wrapped lines
// compare equal: "a\n\nb" and "a b" both give "a b ". An empty text gives an empty string.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string all;
    for (std::string w; in >> w;) {
        all += w + ' ';
    }
    return all;
}

// How many pixels of each colour lie in `r`.
std::map<Pixel, int> Colours(const Framebuffer& fb, const RECT& r) {
    // The right and bottom edges of `r` are excluded, as usual for a RECT. Callers look colours up
    // with [], which gives 0 for a colour that did not occur but needs a map that is not const.
    std::map<Pixel, int> counts;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            ++counts[fb.at(x, y)];
        }
    }
    return counts;
}

class MessageBoxLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        font_ = TtfFont::Open(8, 96, error);  // the dialog font at the classic density
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use *font_
        // without checking it.
        ASSERT_TRUE(font_) << error;
    }

    // Draws the box at the top left of `fb`, clipped to it.
    void Draw(Framebuffer& fb, const MessageBoxLayout& layout, const char* caption, UINT style,
              bool pressed, bool focused) const {
        // With the origin at 0, 0, layout coordinates are buffer coordinates, which lets the tests
        // look pixels up straight from the layout's rectangles.
        const DrawTarget target{&fb, POINT{0, 0}, RECT{0, 0, fb.width(), fb.height()}};
        Painter painter(&target);
        DrawMessageBox(painter, look_, *font_, layout, caption, style, pressed, focused);
    }

    // The box drawn into a buffer with room around it, so that stray drawing shows.
    Framebuffer Drawn(const MessageBoxLayout& layout, const char* caption, UINT style,
                      bool pressed = false, bool focused = true) const {
        // The room is to the right and below; drawing to the left of the box or above it would be
        // clipped away unseen.
        Framebuffer fb(layout.width + 30, layout.height + 30, kOutside);
        Draw(fb, layout, caption, style, pressed, focused);
        return fb;
    }

    std::unique_ptr<TtfFont> font_;
    StylePainter look_;
};

TEST_F(MessageBoxLookTest, GrowsWithTheTextAndKeepsEverythingInside) {
    // Ordered from the shortest to the longest, because the loop expects no box to be lower than
    // the one before it. The last text also has a blank line and forced line breaks.
    const std::string texts[] = {"", "Short.", kLong,
                                 std::string(kLong) + "\n\n" + kLong + "\n" + kLong};
    for (const UINT style : {MB_OK, MB_ICONSTOP, MB_ICONEXCLAMATION}) {
        int lastHeight = 0;
        for (const std::string& text : texts) {
            const MessageBoxLayout l = LayOutMessageBox(*font_, "Terrix", text, style);
            const RECT box{0, 0, l.width, l.height};
            EXPECT_GE(l.height, lastHeight) << text;
            lastHeight = l.height;
            EXPECT_EQ(Words(text), Words([&] {
                          // Lines are joined with a break so that the last word of one does not
                          // run into the first of the next. Words then removes the difference in
                          // spacing, leaving just lost, added or reordered words to fail.
                          std::string all;
                          for (const std::string& line : l.lines) {
                              all += line + '\n';
                          }
                          return all;
                      }()));

            // Wrapped at about 360 pixels: long text makes a wide box, never a very wide one.
            int textRight = l.textX;
            for (const std::string& line : l.lines) {
                textRight = std::max(textRight, l.textX + font_->Measure(line));
            }
            EXPECT_LE(l.width, 520) << text;
            EXPECT_LT(textRight, l.width) << text;
            if (text.size() > 100) {
                EXPECT_GT(l.width, 300) << text;
            }

            EXPECT_TRUE(Contains(box, l.okButton));
            EXPECT_GE(l.okButton.top,
                      l.textY + static_cast<int>(l.lines.size()) * font_->LineHeight());
            EXPECT_GE(l.okButton.width(), font_->Measure("OK"));
            // Left plus right is twice the button's centre, which should be the box's width. One
            // pixel is allowed for rounding: a button 50 wide in a box 301 wide starts at 125 and
            // ends at 175, and 300 differs from 301 by one.
            EXPECT_LE(std::abs(l.okButton.left + l.okButton.right - l.width), 1);
            EXPECT_LT(l.okButton.bottom, l.height);
            EXPECT_TRUE(Contains(box, l.captionBar));
            EXPECT_GE(l.captionBar.height(), font_->LineHeight());
            EXPECT_GE(l.textY, l.captionBar.bottom);
        }
        // lastHeight now belongs to the longest text, three copies of kLong. A layout that kept
        // one height for all texts would pass the comparisons in the loop but fail here.
        EXPECT_GT(lastHeight, LayOutMessageBox(*font_, "Terrix", "Short.", style).height +
                                  5 * font_->LineHeight());
    }
}

TEST_F(MessageBoxLookTest, IsWideEnoughForTheCaptionAndTheButton) {
    // The text is just "Hi", so the width has to come from the caption or the button. The empty
    // caption leaves it to the button, and the long one to the caption.
    const char* const captions[] = {"", "T", "A caption a good deal longer than the text below it"};
    for (const char* caption : captions) {
        const MessageBoxLayout l = LayOutMessageBox(*font_, caption, "Hi", MB_OK);
        EXPECT_GE(l.captionBar.width(), font_->Measure(caption) + 2) << caption;
        EXPECT_GT(l.okButton.left, 0);
        EXPECT_LT(l.okButton.right, l.width);
    }
}

TEST_F(MessageBoxLookTest, PutsTheIconLeftOfTheText) {
    const MessageBoxLayout plain = LayOutMessageBox(*font_, "Terrix", "Short.", MB_OK);
    EXPECT_TRUE(plain.icon.empty());
    for (const UINT style : {MB_ICONSTOP, MB_ICONEXCLAMATION}) {
        for (const char* text : {"Short.", kLong}) {
            const MessageBoxLayout l = LayOutMessageBox(*font_, "Terrix", text, style);
            EXPECT_EQ(l.icon.width(), 32);
            EXPECT_EQ(l.icon.height(), 32);
            EXPECT_GT(l.icon.left, 0);
            EXPECT_GE(l.icon.top, l.captionBar.bottom);
            EXPECT_LE(l.icon.bottom, l.okButton.top);
            EXPECT_LE(l.icon.right, l.textX);
            // The same text origin without an icon serves as the baseline: the icon must push the
            // text to the right, not merely fit in beside it.
            EXPECT_GT(l.textX, plain.textX);
        }
    }
}

TEST_F(MessageBoxLookTest, DrawsTheFaceCaptionAndIconOfEachStyle) {
    struct Case {
        UINT style;
        Pixel body;  // the colour most of the icon has
        Pixel mark;  // the mark on it
        Pixel absent;
    };
    const Case cases[] = {
        {MB_ICONEXCLAMATION, kYellow, kBlack, kRed},
        {MB_ICONSTOP, kRed, kWhite, kYellow},
    };
    for (const Case& c : cases) {
        const MessageBoxLayout l = LayOutMessageBox(*font_, "Terrix", kLong, c.style);
        const Framebuffer fb = Drawn(l, "Terrix", c.style);
        std::map<Pixel, int> icon = Colours(fb, l.icon);
        // Lower bounds out of the icon's 32 by 32 = 1024 pixels, loose enough to allow changes to
        // its shape.
        EXPECT_GT(icon[c.body], 200) << c.style;
        EXPECT_GT(icon[c.mark], 30) << c.style;
        // The absent colour is the body of the other icon, so mixing up the two styles fails here.
        EXPECT_EQ(icon[c.absent], 0) << c.style;
        // The icon is drawn on the face and leaves some of it showing at its corners.
        EXPECT_EQ(fb.at(l.icon.left, l.icon.bottom - 8), kFace) << c.style;
        EXPECT_EQ(fb.at(l.icon.right - 1, l.icon.top), kFace) << c.style;
    }

    const MessageBoxLayout plain = LayOutMessageBox(*font_, "Terrix", kLong, MB_OK);
    const Framebuffer fb = Drawn(plain, "Terrix", MB_OK);
    // The whole box is searched, not the icon's rectangle, which is empty for MB_OK.
    std::map<Pixel, int> all = Colours(fb, RECT{0, 0, plain.width, plain.height});
    EXPECT_EQ(all[kYellow], 0);
    EXPECT_EQ(all[kRed], 0);
    EXPECT_GT(all[kFace], plain.width * plain.height / 2);
    EXPECT_GT(all[kBlack], 0);  // the text

    std::map<Pixel, int> bar = Colours(fb, plain.captionBar);
    EXPECT_GT(bar[PixelOf(RGB(0, 0, 128))],
              plain.captionBar.width() * plain.captionBar.height() / 2);
    // The caption in white: the condensed face's stems are thinner than a pixel, so most of
    // its ink is white blended with the bar.
    int light = 0;
    for (const auto& [pixel, count] : bar) {
        // All three channels must reach 200. The face has 192 in each and the bar has no red or
        // green, so neither counts as caption ink.
        const bool whitish =
            ((pixel >> 16) & 0xFF) >= 200 && ((pixel >> 8) & 0xFF) >= 200 && (pixel & 0xFF) >= 200;
        light += whitish ? count : 0;
    }
    EXPECT_GT(light, 5);
    // Two opposite corners stand for the black outline; the second is at width - 1 and height - 1,
    // the last pixel inside the box.
    EXPECT_EQ(fb.at(0, 0), kBlack);
    EXPECT_EQ(fb.at(plain.width - 1, plain.height - 1), kBlack);
}

TEST_F(MessageBoxLookTest, DrawsOnlyTheBoxAndAllOfIt) {
    for (const UINT style : {MB_OK, MB_ICONSTOP, MB_ICONEXCLAMATION}) {
        const MessageBoxLayout l = LayOutMessageBox(*font_, "Terrix", kLong, style);
        Framebuffer fb(l.width + 30, l.height + 30, kOutside);
        // Done before Draw, so that the changed area examined afterwards is that of the drawing
        // and not of the buffer's first fill.
        fb.TakeChanged();
        Draw(fb, l, "Terrix", style, false, true);
        for (int y = 0; y < fb.height(); ++y) {
            for (int x = 0; x < fb.width(); ++x) {
                const bool inBox = x < l.width && y < l.height;
                // Comparing the two truths checks both directions at once: a pixel outside the box
                // must keep kOutside and one inside must lose it. ASSERT stops at the first bad
                // pixel instead of reporting thousands.
                ASSERT_EQ(fb.at(x, y) == kOutside, !inBox) << x << "," << y;
            }
        }
        EXPECT_TRUE(Contains(fb.changedArea(), RECT{0, 0, l.width, l.height}));

        // A buffer smaller than the box gets the part that fits.
        Framebuffer small(l.width / 2, l.height / 2, kOutside);
        small.TakeChanged();
        Draw(small, l, "Terrix", style, true, true);
        EXPECT_EQ(small.changedArea(), (RECT{0, 0, small.width(), small.height()}));
        EXPECT_EQ(Colours(small, RECT{0, 0, small.width(), small.height()})[kOutside], 0);
    }
}

TEST_F(MessageBoxLookTest, ButtonShowsPressAndFocusOnlyOnItself) {
    const MessageBoxLayout l = LayOutMessageBox(*font_, "Terrix", "Short.", MB_ICONSTOP);
    const RECT& b = l.okButton;
    // The second and third pictures each differ from this one in a single flag, so any pixel that
    // differs is the work of that flag.
    const Framebuffer raised = Drawn(l, "Terrix", MB_ICONSTOP, false, false);
    const Framebuffer pressed = Drawn(l, "Terrix", MB_ICONSTOP, true, false);
    const Framebuffer focused = Drawn(l, "Terrix", MB_ICONSTOP, false, true);

    // Raised: lit from the top left, shadowed at the bottom right; pressed: no light.
    EXPECT_EQ(raised.at(b.left + 1, b.top + 1), kWhite);
    EXPECT_EQ(raised.at(b.left + 1, b.bottom - 3), kWhite);
    EXPECT_NE(raised.at(b.right - 2, b.bottom - 2), kWhite);
    EXPECT_NE(raised.at(b.right - 2, b.bottom - 2), kFace);
    EXPECT_EQ(Colours(pressed, b)[kWhite], 0);
    for (const Framebuffer* fb : {&raised, &pressed, &focused}) {
        EXPECT_EQ(fb->at(b.left, b.top), kBlack);  // the frame of the default button
        // Inset by 5 to leave out the frame and edges. For a button of 50 by 23 that is 40 * 13 =
        // 520 pixels, of which fewer than 500 may be plain face, so the label must take more than
        // 20.
        EXPECT_LT(Colours(*fb, Inset(b, 5))[kFace],
                  (b.width() - 10) * (b.height() - 10) - 20);  // the label
    }

    int pressedChanges = 0;
    int focusChanges = 0;
    for (int y = 0; y < raised.height(); ++y) {
        for (int x = 0; x < raised.width(); ++x) {
            const bool inButton = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
            if (pressed.at(x, y) != raised.at(x, y)) {
                ASSERT_TRUE(inButton) << x << "," << y;
                ++pressedChanges;
            }
            if (focused.at(x, y) != raised.at(x, y)) {
                ASSERT_TRUE(inButton) << x << "," << y;
                // Focus may just add black pixels; it must not move the label or alter the edges.
                ASSERT_EQ(focused.at(x, y), kBlack) << x << "," << y;
                ++focusChanges;
            }
        }
    }
    EXPECT_GT(pressedChanges, 0);
    // The focus rectangle goes right round the label.
    EXPECT_GT(focusChanges, b.width() - 12);
}

}  // namespace
}  // namespace terrix::platform
