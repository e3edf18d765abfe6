#pragma once

// The typeface of the platform's own controls and message boxes, as the window system sees it:
// measured and drawn through this interface, so that nothing here needs a font library.
// platform_fonts rasterises it with SDL2_ttf; tests may use a font of blocks.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"

namespace terrix::platform {

class Font {
  public:
    virtual ~Font() = default;

    // The distance from one line's top to the next; a line of any character of the Western
    // code page fits in it.
    virtual int LineHeight() const = 0;

    // Measure and Draw take one line of UTF-8 text: they stop at a line break.
    virtual int Measure(std::string_view utf8) const = 0;

    // Blends the text onto the pixels inside `clip` and the line's box, whose top left is
    // (x, y) and whose size is Measure() by LineHeight(), and marks what it changed.
    virtual void Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
                      COLORREF colour) const = 0;

    // Breaks the text into lines no wider than `maxWidth`, at spaces and at line breaks. The
    // spaces at a break are dropped; a word wider than `maxWidth` gets a line of its own.
    std::vector<std::string> Wrap(std::string_view utf8, int maxWidth) const;
};

}  // namespace terrix::platform
