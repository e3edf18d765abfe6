/*
 * Turns a font name into a file, a face index and a list of families through a fontconfig
 * configuration of its own. The constructor loads the configuration, each match parses the name,
 * completes the pattern and reads the properties of the best font, and the destructor releases
 * what was loaded. A name that cannot be parsed, or a match without a file, gives nothing.
 */
#include "platform/fonts/FontconfigQuery.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace terrix::platform {
namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

}  // namespace

FontconfigQuery::FontconfigQuery() : config_(FcInitLoadConfigAndFonts()) {}

FontconfigQuery::~FontconfigQuery() {
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
    }
}

std::optional<FontFace> FontconfigQuery::BestMatch(std::string_view pattern) const {
    if (config_ == nullptr) {
        return std::nullopt;
    }
    const std::string name(pattern);
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
    if (!wanted) {
        return std::nullopt;
    }
    // The configuration's aliases and the defaults (regular weight, upright) complete the
    // pattern as every program of the desktop completes it.
    FcConfigSubstitute(config_, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config_, wanted.get(), &result));
    // The match pattern keeps owning this string, so it is copied into the face while the pattern
    // lives.
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    FontFace face;
    face.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) {
        face.index = index;
    }
    FcChar8* family = nullptr;
    // A pattern can hold several families, read by position: with two of them, n = 0 and 1 succeed
    // and n = 2 ends the loop.
    for (int n = 0; FcPatternGetString(match.get(), FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        face.families.emplace_back(reinterpret_cast<const char*>(family));
    }
    return face;
}

}  // namespace terrix::platform
