#include "platform/fonts/DialogFontChoice.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace terrix::platform {
namespace {

// Families are told apart as fontconfig tells them: without regard to case or blanks.
std::string Folded(std::string_view family) {
    std::string folded;
    for (const char c : family) {
        if (c != ' ') {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

bool BelongsTo(const FontFace& face, std::string_view family) {
    const std::string wanted = Folded(family);
    return std::any_of(face.families.begin(), face.families.end(),
                       [&](const std::string& f) { return Folded(f) == wanted; });
}

}  // namespace

std::vector<FontFace> DialogFontCandidates(const FontQuery& query) {
    std::vector<FontFace> faces;
    // A system without the condensed face answers with its best other face: the plain face of
    // the same typeface is the one the dialogs fit next best; any other family is a guess that
    // the sans-serif match makes better.
    if (const auto first = query.BestMatch(kDialogFontFamily)) {
        if (BelongsTo(*first, kDialogFontFamily) || BelongsTo(*first, "DejaVu Sans")) {
            faces.push_back(*first);
        }
    }
    if (const auto sans = query.BestMatch("sans-serif")) {
        const bool known = std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) {
            return f.file == sans->file && f.index == sans->index;
        });
        if (!known) {
            faces.push_back(*sans);
        }
    }
    return faces;
}

}  // namespace terrix::platform
