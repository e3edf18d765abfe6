/*
 * Checks TtfFont with the installed typeface, and through it Font::Wrap, which breaks lines by the
 * font's Measure. The fixture opens a fresh font for each test. The drawing tests paint on small
 * framebuffers of a known paper colour and compare them pixel by pixel with a blank buffer or with
 * another drawing of the text. Expected widths come from Measure itself, so the checks state
 * relations between results instead of exact glyph widths.
 */
#include "platform/fonts/TtfFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace terrix::platform {
namespace {

// Paper and ink differ in every channel, and the ink's red and blue lie far apart (250 and 10), so
// a swap of these two while drawing would fail NearlyInk.
constexpr Pixel kPaper = 0x203040;
constexpr COLORREF kInk = RGB(250, 240, 10);

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        font_ = TtfFont::Open(8, 96, error);  // the dialog font at the classic density
        // A fatal failure in SetUp keeps the test body from running with a null font_.
        ASSERT_TRUE(font_) << error;
    }

    // Where two buffers of the same size differ.
    static std::vector<POINT> Differences(const Framebuffer& a, const Framebuffer& b) {
        std::vector<POINT> points;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.at(x, y) != b.at(x, y)) {
                    points.push_back(POINT{x, y});
                }
            }
        }
        return points;
    }

    // Ink as a glyph's stem shows it: the condensed face at 8 points has stems a little less
    // than a pixel wide, so the darkest pixels fall just short of the ink itself.
    static bool NearlyInk(Pixel p) {
        // Red is the tightest channel, as paper and ink lie 218 apart there. Coverage 246 gives
        // (250 * 246 + 32 * 9 + 127) / 255 = 242, which is 8 below the ink and passes; coverage
        // 245 gives 241 and does not.
        const Pixel ink = PixelOf(kInk);
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                         static_cast<int>((ink >> shift) & 0xFF)) > 8) {
                return false;
            }
        }
        return true;
    }

    static bool Inside(const POINT& p, const RECT& r) {
        // The right and bottom edges lie outside, as in Draw's loops: a box from 0 to 60 holds x =
        // 59 but not 60.
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }

    std::unique_ptr<TtfFont> font_;
};

TEST_F(FontTest, OpensOnlySensibleSizes) {
    for (const int size : {0, -4, 100000}) {
        std::string error;
        EXPECT_FALSE(TtfFont::Open(size, error)) << size;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
    for (const int size : {8, 13, 40}) {
        std::string error;
        // Each of these fonts calls TTF_Quit when its pass ends. font_ goes on working below
        // because SDL_ttf counts its initialisations.
        const auto font = TtfFont::Open(size, error);
        ASSERT_TRUE(font) << error;
        EXPECT_GE(font->LineHeight(), size);
        EXPECT_LE(font->LineHeight(), 2 * size);
    }
    // 200 points at 192 dpi come to (38400 + 36) / 72 = 533 pixels, over the limit of 256; the
    // other pairs have a value below 1.
    for (const auto& [points, dpi] : {std::pair{0, 96}, {8, 0}, {8, -96}, {200, 192}}) {
        std::string error;
        EXPECT_FALSE(TtfFont::Open(points, dpi, error)) << points << " at " << dpi;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
    // Fonts open and close independently of each other.
    EXPECT_GT(font_->Measure("still here"), 0);
}

TEST_F(FontTest, GrowsWithTheDensityOfTheDisplay) {
    // 8 points: 10.7 pixels to the em at 96 dpi, twice that at 192.
    std::string error;
    const auto dense = TtfFont::Open(8, 192, error);
    ASSERT_TRUE(dense) << error;
    EXPECT_GE(font_->LineHeight(), 12);
    EXPECT_LE(font_->LineHeight(), 14);
    // Heights are whole pixels at both densities, and doubling the small one doubles its rounding
    // too, hence the slack.
    EXPECT_NEAR(dense->LineHeight(), 2 * font_->LineHeight(), 3);
    const char* text = "The quick brown fox";
    // The slack is a tenth of the small width: for a text 100 pixels wide, the dense one may
    // measure 190 to 210.
    EXPECT_NEAR(dense->Measure(text), 2 * font_->Measure(text), font_->Measure(text) / 10);
}

TEST_F(FontTest, DrawsInsideTheMeasuredBoxAndTheClip) {
    const int x = 7;
    const int y = 5;
    const RECT box{x, y, x + font_->Measure("Hi"), y + font_->LineHeight()};
    const RECT all{0, 0, 60, 40};
    const RECT cases[] = {
        all,
        {0, 0, x + 4, 40},     // cuts the H
        {0, y + 6, 60, 40},    // the lower part of the line only
        {-50, -50, 200, 200},  // larger than the buffer
    };
    Framebuffer whole(60, 40, kPaper);
    font_->Draw(whole, all, x, y, "Hi", kInk);
    const Framebuffer blank(60, 40, kPaper);

    for (const RECT& clip : cases) {
        Framebuffer fb(60, 40, kPaper);
        // A new buffer counts as changed all over. Taking that mark first leaves only Draw's own
        // for the checks on changedArea.
        fb.TakeChanged();
        font_->Draw(fb, clip, x, y, "Hi", kInk);
        const std::vector<POINT> changed = Differences(fb, blank);
        ASSERT_FALSE(changed.empty());
        bool solid = false;
        bool blended = false;
        for (const POINT& p : changed) {
            ASSERT_TRUE(Inside(p, box)) << p.x << "," << p.y;
            ASSERT_TRUE(Inside(p, clip)) << p.x << "," << p.y;
            // changedArea spans the full width, so this shows only that the pixel's row was
            // marked.
            ASSERT_TRUE(Inside(p, fb.changedArea())) << p.x << "," << p.y;
            // Clipping cuts the text; it does not move it.
            ASSERT_EQ(fb.at(p.x, p.y), whole.at(p.x, p.y)) << p.x << "," << p.y;
            solid = solid || NearlyInk(fb.at(p.x, p.y));
            blended = blended || !NearlyInk(fb.at(p.x, p.y));
        }
        EXPECT_TRUE(solid);
        EXPECT_TRUE(blended);  // anti-aliased edges mix ink and paper
        // Whatever the buffer keeps of a mark, it keeps no rows outside the line.
        EXPECT_GE(fb.changedArea().top, box.top);
        EXPECT_LE(fb.changedArea().bottom, box.bottom);
    }
}

TEST_F(FontTest, DrawsNothingOutsideTheClipOrTheBuffer) {
    // An empty clip, one to the right of the text and one that ends above it. The second gets past
    // Draw's first test, because the line band runs to the buffer's right edge; only the box of
    // the rendered glyphs rules it out.
    const RECT cases[] = {{0, 0, 0, 0}, {30, 0, 60, 40}, {0, 0, 60, 4}};
    for (const RECT& clip : cases) {
        Framebuffer fb(60, 40, kPaper);
        fb.TakeChanged();
        font_->Draw(fb, clip, 5, 5, "Hi", kInk);
        EXPECT_TRUE(Differences(fb, Framebuffer(60, 40, kPaper)).empty());
        EXPECT_FALSE(fb.changed());
    }
    Framebuffer fb(60, 40, kPaper);
    // The clip is the whole buffer here, so the position alone keeps the text out: once beyond the
    // right and bottom edges, once beyond the left and top.
    font_->Draw(fb, RECT{0, 0, 60, 40}, 100, 100, "Hi", kInk);
    font_->Draw(fb, RECT{0, 0, 60, 40}, -100, -100, "Hi", kInk);
    EXPECT_TRUE(Differences(fb, Framebuffer(60, 40, kPaper)).empty());
}

TEST_F(FontTest, TextPartlyOffTheBufferIsTheSameTextMoved) {
    Framebuffer here(60, 40, kPaper);
    font_->Draw(here, RECT{0, 0, 60, 40}, 10, 8, "Hi", kInk);
    Framebuffer off(60, 40, kPaper);
    font_->Draw(off, RECT{-20, -20, 60, 40}, -4, -5, "Hi", kInk);
    // The second text starts 10 - (-4) = 14 columns further left and 8 - (-5) = 13 rows higher, so
    // pixel (0, 0) of off matches (14, 13) of here. The bounds keep the shifted reads inside the
    // buffer.
    for (int y = 0; y + 13 < 40; ++y) {
        for (int x = 0; x + 14 < 60; ++x) {
            ASSERT_EQ(off.at(x, y), here.at(x + 14, y + 13)) << x << "," << y;
        }
    }
}

TEST_F(FontTest, EveryTextSitsOnTheSameBaseline) {
    // The left half of the H must come out the same whatever follows it on the line.
    Framebuffer alone(80, 40, kPaper);
    font_->Draw(alone, RECT{0, 0, 80, 40}, 2, 2, "H", kInk);
    Framebuffer mixed(80, 40, kPaper);
    font_->Draw(mixed, RECT{0, 0, 80, 40}, 2, 2, "H\xC3\x85gj\xC2\xA7{", kInk);  // HÅgj§{
    // Only the left half is compared, since the next letter may come close enough to touch the
    // right edge of the H.
    const int half = font_->Measure("H") / 2;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 2 + half; ++x) {
            ASSERT_EQ(mixed.at(x, y), alone.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(FontTest, MeasureGrowsWithTheText) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "H"},  {"H", "HH"},        {"ab", "a b"},
        {"i", "W"}, {"Hi", "Hi there"}, {"e", "\xC3\xA9\xC3\xA9"},
    };
    for (auto [shorter, longer] : cases) {
        EXPECT_LT(font_->Measure(shorter), font_->Measure(longer)) << shorter << " / " << longer;
    }
    EXPECT_EQ(font_->Measure(""), 0);
    EXPECT_EQ(font_->Measure("ab\ncdef"), font_->Measure("ab"));
}

TEST_F(FontTest, WrapsAtSpacesAndLineBreaks) {
    const Font& f = *font_;
    const int wide = 1000;
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    // Widths taken from Measure put the limit exactly at a fit: "aaa aaa" stays together at its
    // own width and breaks at one pixel less. At width 0 each word still gets a line, because Wrap
    // takes a line's first word whatever its width.
    const Case cases[] = {
        {"", wide, {}},
        {"one", wide, {"one"}},
        {"aaa aaa aaa", f.Measure("aaa aaa"), {"aaa aaa", "aaa"}},
        {"aaa aaa aaa", f.Measure("aaa aaa") - 1, {"aaa", "aaa", "aaa"}},
        {"aaa aaa aaa", f.Measure("aaa aaa aaa"), {"aaa aaa aaa"}},
        {"a enormouslylongword b", f.Measure("a b"), {"a", "enormouslylongword", "b"}},
        {"enormouslylongword", 5, {"enormouslylongword"}},
        {"aaa    bbb", f.Measure("aaa"), {"aaa", "bbb"}},  // the spaces at a break go
        {"a  b", wide, {"a  b"}},                          // spaces inside a line stay
        {"  indented", wide, {"  indented"}},
        {"trailing   ", wide, {"trailing"}},
        {"a\nb c", wide, {"a", "b c"}},
        {"a\r\nb", wide, {"a", "b"}},
        {"a\n\nb", wide, {"a", "", "b"}},
        {"a\n", wide, {"a", ""}},
        {"\n", wide, {"", ""}},
        {"x y", 0, {"x", "y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.Wrap(c.text, c.maxWidth), c.lines) << '"' << c.text << "\" at " << c.maxWidth;
    }
}

TEST_F(FontTest, WrapFillsEachLineAsFarAsItFits) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog while seven wizards quietly box "
        "a jovial hedgehog under an extraordinarily overcast sky";
    std::vector<std::string> words;
    {
        std::istringstream in(text);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
    }
    for (const int maxWidth : {40, 90, 150, 360}) {
        const std::vector<std::string> lines = font_->Wrap(text, maxWidth);
        std::vector<std::string> rejoined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::istringstream in(lines[i]);
            int count = 0;
            for (std::string w; in >> w; ++count) {
                rejoined.push_back(w);
            }
            // A single word may be wider than the limit, so only lines of several words must keep
            // to it.
            if (count > 1) {
                EXPECT_LE(font_->Measure(lines[i]), maxWidth) << lines[i];
            }
            // The first word of the next line must not have fitted on this one, which shows that
            // no line breaks early. The last line has no successor to test.
            if (i + 1 < lines.size()) {
                const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(font_->Measure(lines[i] + " " + next), maxWidth) << lines[i];
            }
        }
        // Equal lists mean that wrapping lost, repeated and reordered no word.
        EXPECT_EQ(rejoined, words) << maxWidth;
    }
}

}  // namespace
}  // namespace terrix::platform
