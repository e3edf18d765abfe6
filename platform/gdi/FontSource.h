#pragma once

// Where the window system gets its fonts: a program installs one (platform_fonts has the one
// that reads the installed typeface), and message boxes and controls open theirs from it.

#include <memory>
#include <string>

#include "platform/gdi/Font.h"

namespace terrix::platform {

class FontSource {
  public:
    virtual ~FontSource() = default;

    // The dialog font with an em of `pixelSize` pixels, or nothing and the reason.
    virtual std::unique_ptr<Font> Open(int pixelSize, std::string& error) const = 0;
};

}  // namespace terrix::platform
