#pragma once

// The typeface of the platform's own controls and message boxes: DejaVu Sans at a fixed pixel
// size, drawn the same on every backend.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"

struct _TTF_Font;  // SDL_ttf's font, named as SDL_ttf declares it

namespace terrix::platform {

class Font {
  public:
    // The font with an em of `pixelSize` pixels, or nothing and the reason.
    static std::unique_ptr<Font> Open(int pixelSize, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The distance from one line's top to the next; a line of any character of the Western
    // code page fits in it.
    int LineHeight() const { return lineHeight_; }

    // Measure and Draw take one line of UTF-8 text: they stop at a line break.
    int Measure(std::string_view utf8) const;

    // Blends the anti-aliased text onto the pixels inside `clip` and the line's box, whose top
    // left is (x, y) and whose size is Measure() by LineHeight(), and marks what it changed.
    void Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
              COLORREF colour) const;

    // Breaks the text into lines no wider than `maxWidth`, at spaces and at line breaks. The
    // spaces at a break are dropped; a word wider than `maxWidth` gets a line of its own.
    std::vector<std::string> Wrap(std::string_view utf8, int maxWidth) const;

  private:
    explicit Font(_TTF_Font* font);

    _TTF_Font* font_;
    int lineHeight_ = 0;
};

}  // namespace terrix::platform
