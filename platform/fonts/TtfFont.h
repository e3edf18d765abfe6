#pragma once

// The dialog font read by SDL2_ttf from a font file, at a fixed size and with fixed hinting, so
// that one file is drawn the same on every backend and in every run. Without a file named, it is
// the DejaVu Sans Condensed that the build found: what is drawn off the display (the headless
// backend, the tests, the tool's pictures) looks the same on every machine.

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/Font.h"

struct _TTF_Font;  // SDL_ttf's font, named as SDL_ttf declares it

namespace terrix::platform {

class TtfFont final : public Font {
  public:
    // The build's font with an em of `pixelSize` pixels, or nothing and the reason.
    static std::unique_ptr<TtfFont> Open(int pixelSize, std::string& error);
    // The build's font of `points` on a display of `dpi` dots per inch.
    static std::unique_ptr<TtfFont> Open(int points, int dpi, std::string& error);
    // The face `index` of the font file `file`, at `points` on a display of `dpi`.
    static std::unique_ptr<TtfFont> OpenFile(const std::string& file, int index, int points,
                                             int dpi, std::string& error);
    // Why no font is made at `points` and `dpi`, or nothing when the size is one.
    static std::string SizeProblem(int points, int dpi);
    // The file of the build's font.
    static const char* BuildFontFile();

    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    int LineHeight() const override { return lineHeight_; }
    int Measure(std::string_view utf8) const override;
    // Anti-aliased: the edges of the glyphs blend the colour with what is beneath.
    void Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
              COLORREF colour) const override;

  private:
    explicit TtfFont(_TTF_Font* font);

    _TTF_Font* font_;
    int lineHeight_ = 0;
    int rise_ = 0;  // the room above the ascent that the code page's glyphs need
};

}  // namespace terrix::platform
