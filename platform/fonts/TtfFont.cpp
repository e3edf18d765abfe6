#include "platform/fonts/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"

namespace terrix::platform {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxPixelSize = 256;

// SDL_ttf wants terminated strings; the short ones of controls are terminated on the stack.
class TerminatedText {
  public:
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

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

std::unique_ptr<TtfFont> TtfFont::Open(int pixelSize, std::string& error) {
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
        error = "the font size " + std::to_string(pixelSize) + " is out of range";
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* ttf = TTF_OpenFont(kFontPath, pixelSize);
    if (ttf == nullptr) {
        error = std::string("cannot open the font ") + kFontPath + ": " + TTF_GetError() +
                " (it comes with the package fonts-dejavu-core)";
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
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font_, AnsiToUtf8(codePage).c_str(), &width, &height);
    lineHeight_ = std::max({TTF_FontLineSkip(font_), TTF_FontHeight(font_), height});
}

TtfFont::~TtfFont() {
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
    const RECT lineBand{x, y, fb.width(), y + lineHeight_};
    if (line.empty() || fb.Clip(Intersect(clip, lineBand)).empty()) {
        return;
    }
    const std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(
        TTF_RenderUTF8_Blended(font_, TerminatedText(line).get(), SDL_Color{255, 255, 255, 255}));
    if (!glyphs || glyphs->format->BytesPerPixel != 4) {
        return;
    }
    const RECT box{x, y, x + glyphs->w, y + std::min(glyphs->h, lineHeight_)};
    const RECT area = fb.Clip(Intersect(clip, box));
    if (area.empty()) {
        return;
    }
    const Pixel ink = PixelOf(colour);
    const std::uint32_t alphaMask = glyphs->format->Amask;
    const int alphaShift = glyphs->format->Ashift;
    for (int py = area.top; py < area.bottom; ++py) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(glyphs->pixels) +
            static_cast<std::ptrdiff_t>(py - y) * glyphs->pitch);
        Pixel* target = fb.row(py);
        for (int px = area.left; px < area.right; ++px) {
            const std::uint32_t alpha = (source[px - x] & alphaMask) >> alphaShift;
            if (alpha != 0) {
                target[px] = alpha == 255 ? ink : Blend(target[px], ink, alpha);
            }
        }
    }
    fb.MarkChanged(area);
}

}  // namespace terrix::platform
