/*
 * Opens font files with SDL_ttf, and measures and draws single lines of UTF-8 text in a
 * framebuffer. Opening checks the size, starts the library and hands the font to an object, whose
 * constructor works out a line height and a rise over the whole code page. Drawing uses both to
 * put every text on a common baseline within its line, then blends the rendered glyphs in by their
 * alpha. Each object holds one start of the library and gives it back when destroyed.
 */
#include "platform/fonts/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/CodePage.h"

namespace terrix::platform {
namespace {

// The condensed face keeps dialogs of the classic proportions at 8 points; the build checked
// that it has it and named its file.
constexpr const char* kBuildFontFile = TERRIX_DIALOG_FONT_FILE;
constexpr int kMaxPixelSize = 256;
constexpr int kPointsPerInch = 72;

// SDL_ttf wants terminated strings; the short ones of controls are terminated on the stack.
class TerminatedText {
  public:
    // A text of 255 bytes still fits with its terminator; one of 256 goes to the string. The
    // pointer leads into this object, so it is good only while the object lives, which for a
    // temporary argument is until the call has returned.
    explicit TerminatedText(std::string_view text) {
        if (text.size() < sizeof small_) {
            std::memcpy(small_, text.data(), text.size());
            small_[text.size()] = '\0';
            text_ = small_;
        } else {
            large_.assign(text);
            text_ = large_.c_str();
        }
    }
    const char* get() const { return text_; }

  private:
    char small_[256];
    std::string large_;
    const char* text_;
};

// Without a line break the search gives npos, and substr then keeps the whole text.
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// Calls `each` with every code point of the text; a malformed byte stands for itself.
template <typename Each>
void ForEachCodePoint(std::string_view utf8, Each each) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // ASCII leaves here as well, being below 0xC0. It has to: the mask below would cut a
        // one-byte 0x41 down to 0x01.
        if (lead < 0xC0 || i + length > utf8.size()) {
            each(static_cast<Uint32>(lead));
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead. For the bytes C3 A9 the length is 2 and the
        // mask 0x1F, which leaves 3; the next byte adds 0x29, so the point is 0xE9.
        Uint32 point = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        each(point);
        i += length;
    }
}

// How many rows the text's glyphs reach above the font's ascent: SDL_ttf renders the whole
// line that much lower in its picture.
int RiseOf(TTF_Font* font, std::string_view utf8) {
    const int ascent = TTF_FontAscent(font);
    int rise = 0;
    ForEachCodePoint(utf8, [&](Uint32 point) {
        int top = 0;
        if (TTF_GlyphMetrics32(font, point, nullptr, nullptr, nullptr, &top, nullptr) == 0) {
            // A glyph that tops out at 14 over an ascent of 12 gives 2; lower glyphs leave the
            // result at 0.
            rise = std::max(rise, top - ascent);
        }
    });
    return rise;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

std::unique_ptr<TtfFont> TtfFont::Open(int pixelSize, std::string& error) {
    // At 72 dots per inch a point is exactly one pixel, so the pixel size passes as points.
    return Open(pixelSize, kPointsPerInch, error);
}

std::unique_ptr<TtfFont> TtfFont::Open(int points, int dpi, std::string& error) {
    std::unique_ptr<TtfFont> font = OpenFile(kBuildFontFile, 0, points, dpi, error);
    // The hint about the font file is left off when the size itself was refused.
    if (!font && SizeProblem(points, dpi).empty()) {
        error += " (the font that the build found; on Debian it comes with fonts-dejavu-extra)";
    }
    return font;
}

std::string TtfFont::SizeProblem(int points, int dpi) {
    // Adding half the divisor rounds to the nearest pixel: 8 points at 96 dpi give (768 + 36) / 72
    // = 11.
    const long pixels = (static_cast<long>(points) * dpi + kPointsPerInch / 2) / kPointsPerInch;
    if (points < 1 || dpi < 1 || pixels < 1 || pixels > kMaxPixelSize) {
        return "the font size " + std::to_string(points) + " points at " + std::to_string(dpi) +
               " dpi is out of range";
    }
    return {};
}

const char* TtfFont::BuildFontFile() {
    return kBuildFontFile;
}

std::unique_ptr<TtfFont> TtfFont::OpenFile(const std::string& file, int index, int points, int dpi,
                                           std::string& error) {
    if (std::string problem = SizeProblem(points, dpi); !problem.empty()) {
        error = std::move(problem);
        return nullptr;
    }
    // SDL_ttf counts its starts, so each one that succeeds needs its own TTF_Quit: below when the
    // file does not open, otherwise in the destructor.
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* ttf = TTF_OpenFontIndexDPI(file.c_str(), points, index, static_cast<unsigned>(dpi),
                                         static_cast<unsigned>(dpi));
    if (ttf == nullptr) {
        error = "cannot open the font " + file + ": " + TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    // Fixed hinting and kerning keep the pixels the same from run to run.
    TTF_SetFontHinting(ttf, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(ttf, 1);
    return std::unique_ptr<TtfFont>(new TtfFont(ttf));
}

TtfFont::TtfFont(_TTF_Font* font) : font_(font) {
    std::string codePage;
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b != 0x7F) {
            codePage += static_cast<char>(b);
        }
    }
    const std::string all = AnsiToUtf8(codePage);
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font_, all.c_str(), &width, &height);
    // The largest of the three wins, so the line has room for the measured height of the code page
    // even where the font's own figures are smaller.
    lineHeight_ = std::max({TTF_FontLineSkip(font_), TTF_FontHeight(font_), height});
    // Every line keeps room above for the tallest capital with its accent, so that all texts
    // share one baseline.
    rise_ = RiseOf(font_, all);
}

TtfFont::~TtfFont() {
    // The font must be closed first, because the TTF_Quit after it may shut the library down.
    TTF_CloseFont(font_);
    TTF_Quit();
}

int TtfFont::Measure(std::string_view utf8) const {
    const std::string_view line = FirstLine(utf8);
    if (line.empty()) {
        return 0;
    }
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font_, TerminatedText(line).get(), &width, &height) != 0) {
        return 0;
    }
    return width;
}

void TtfFont::Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
                   COLORREF colour) const {
    const std::string_view line = FirstLine(utf8);
    // The width of the text is not known yet, so the band runs to the right edge; it is enough to
    // skip rendering when no part of the line can show.
    const RECT lineBand{x, y, fb.width(), y + lineHeight_};
    if (line.empty() || fb.Clip(Intersect(clip, lineBand)).empty()) {
        return;
    }
    const std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(
        TTF_RenderUTF8_Blended(font_, TerminatedText(line).get(), SDL_Color{255, 255, 255, 255}));
    if (!glyphs || glyphs->format->BytesPerPixel != 4) {
        return;
    }
    // With a rise_ of 3, a text whose own rise is 0 starts 3 rows down, while one that rises 3
    // starts at y. Both baselines then meet on the same row.
    const int top = y + rise_ - RiseOf(font_, line);
    const RECT box{x, top, x + glyphs->w, top + glyphs->h};
    const RECT area = fb.Clip(Intersect(Intersect(clip, box), lineBand));
    if (area.empty()) {
        return;
    }
    const Pixel ink = PixelOf(colour);
    const std::uint32_t alphaMask = glyphs->format->Amask;
    const int alphaShift = glyphs->format->Ashift;
    for (int py = area.top; py < area.bottom; ++py) {
        // The pitch counts bytes and may include padding, so rows are stepped in bytes before the
        // cast to pixels.
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(glyphs->pixels) +
            static_cast<std::ptrdiff_t>(py - top) * glyphs->pitch);
        Pixel* target = fb.row(py);
        for (int px = area.left; px < area.right; ++px) {
            // The area lies within the box, so px - x stays between 0 and the picture's width.
            const std::uint32_t alpha = (source[px - x] & alphaMask) >> alphaShift;
            if (alpha != 0) {
                target[px] = alpha == 255 ? ink : Blend(target[px], ink, alpha);
            }
        }
    }
    fb.MarkChanged(area);
}

}  // namespace terrix::platform
