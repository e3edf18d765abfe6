#pragma once

// Which faces the desktop's dialog font may come from, best first: DejaVu Sans Condensed, whose
// metrics the dialogs were laid out with, or the plain DejaVu Sans where the system gives that
// for it; then whatever the system likes best for a sans-serif face.

#include <vector>

#include "platform/fonts/FontQuery.h"

namespace terrix::platform {

// The family asked for first.
inline constexpr const char* kDialogFontFamily = "DejaVu Sans Condensed";

// The faces to try in turn, none twice; empty when the system knows no font.
std::vector<FontFace> DialogFontCandidates(const FontQuery& query);

}  // namespace terrix::platform
