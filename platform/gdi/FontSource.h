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

    // The dialog font at `points` on a display of `dpi` dots per inch, or nothing and the
    // reason.
    virtual std::unique_ptr<Font> Open(int points, int dpi, std::string& error) const = 0;
};

}  // namespace terrix::platform
