#pragma once

// What the system's font configuration answers when asked for a font by name: the best face it
// has for the pattern, as fontconfig's match gives it. The dialog font's choice asks through this,
// so that its tests can answer in its stead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terrix::platform {

// A face of a font file, and the families it belongs to (a condensed face names the family of
// its plain one too).
struct FontFace {
    std::string file;
    int index = 0;  // the face within a collection file; 0 in a file of one face
    std::vector<std::string> families;
};

class FontQuery {
  public:
    virtual ~FontQuery() = default;

    // The face that matches `pattern` (a family, or a generic name such as "sans-serif") best,
    // or nothing when the system knows no font at all.
    virtual std::optional<FontFace> BestMatch(std::string_view pattern) const = 0;
};

}  // namespace terrix::platform
