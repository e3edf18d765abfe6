#pragma once

// A font for tests of what draws text: every character is a cell of fixed width, drawn as a
// solid block one pixel inside its cell (a space draws nothing), so a test can tell exactly
// where text went and how it was cut.

#include <memory>

#include "platform/gdi/Font.h"
#include "platform/gdi/FontSource.h"

namespace terrix::platform::testing {

class BlockFont final : public Font {
  public:
    explicit BlockFont(int cellWidth = 6, int lineHeight = 10)
        : cellWidth_(cellWidth), lineHeight_(lineHeight) {}

    int LineHeight() const override { return lineHeight_; }
    int Measure(std::string_view utf8) const override;
    void Draw(Framebuffer& fb, const RECT& clip, int x, int y, std::string_view utf8,
              COLORREF colour) const override;

    // The block of the character in cell `index` of a line drawn at (x, y).
    RECT Block(int x, int y, int index) const {
        return RECT{x + index * cellWidth_ + 1, y + 1, x + (index + 1) * cellWidth_ - 1,
                    y + lineHeight_ - 1};
    }

  private:
    int cellWidth_;
    int lineHeight_;
};

// Hands out block fonts with the dialog font's cell, for a window system: 6 by 13 pixels at
// 8 points and 96 dpi, in proportion at other sizes and densities.
class BlockFontSource final : public FontSource {
  public:
    std::unique_ptr<Font> Open(int points, int dpi, std::string&) const override {
        const int scale = points * dpi;  // 768 for 8 points at 96 dpi
        return std::make_unique<BlockFont>((6 * scale + 384) / 768, (13 * scale + 384) / 768);
    }
};

}  // namespace terrix::platform::testing
