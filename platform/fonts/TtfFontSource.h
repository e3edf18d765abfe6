#pragma once

// The font source of programs, demos and tests that draw text: TtfFont, from the installed
// typeface. Linking platform_fonts and installing one of these is all a program does for text.

#include "platform/fonts/TtfFont.h"
#include "platform/gdi/FontSource.h"

namespace terrix::platform {

class TtfFontSource final : public FontSource {
  public:
    std::unique_ptr<Font> Open(int points, int dpi, std::string& error) const override {
        return TtfFont::Open(points, dpi, error);
    }
};

}  // namespace terrix::platform
