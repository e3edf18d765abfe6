#pragma once

// The font source of what draws text off the display (tests, the tool's pictures, scripted
// sessions, benchmarks): TtfFont from the build's font file, the same on every machine. Linking
// platform_fonts and installing one of these is all such a program does for text; the programs
// on the desktop install a FontconfigFontSource.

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
