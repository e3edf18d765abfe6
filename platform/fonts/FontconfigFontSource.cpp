/*
 * Opens the dialog font at a requested size and remembers how the first real attempt went. A size
 * that passes the check leads to the candidate faces, tried in order until one opens. Success
 * fixes the index of that face, total failure fixes the message, and later calls follow whichever
 * was fixed. This state changes inside const calls without a lock, so calls must not overlap.
 */
#include "platform/fonts/FontconfigFontSource.h"

#include <cstdio>
#include <utility>

#include "platform/fonts/DialogFontChoice.h"
#include "platform/fonts/FontconfigQuery.h"
#include "platform/fonts/TtfFont.h"

namespace terrix::platform {

FontconfigFontSource::FontconfigFontSource(std::string programName)
    : FontconfigFontSource(std::make_unique<FontconfigQuery>(),
                           [name = std::move(programName)](const std::string& line) {
                               std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
                           }) {}

FontconfigFontSource::FontconfigFontSource(std::unique_ptr<FontQuery> query,
                                           std::function<void(const std::string&)> say)
    : query_(std::move(query)), say_(std::move(say)) {}

const std::vector<FontFace>& FontconfigFontSource::Candidates() const {
    if (!candidates_) {
        candidates_ = DialogFontCandidates(*query_);
        // The list is stored before the query goes: the check above then keeps later calls off the
        // emptied pointer, even when the list is empty.
        query_.reset();
    }
    return *candidates_;
}

std::unique_ptr<Font> FontconfigFontSource::Open(int points, int dpi, std::string& error) const {
    // A bad size returns before anything is remembered; kept in failure_, it would make later good
    // sizes fail too.
    if (std::string problem = TtfFont::SizeProblem(points, dpi); !problem.empty()) {
        error = std::move(problem);
        return nullptr;
    }
    if (!failure_.empty()) {
        error = failure_;
        return nullptr;
    }
    const std::vector<FontFace>& faces = Candidates();
    // A failure on this path concerns this size alone: no other face is tried and failure_ stays
    // empty.
    if (chosen_) {
        const FontFace& face = faces[*chosen_];
        return TtfFont::OpenFile(face.file, face.index, points, dpi, error);
    }
    std::string tried;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::string problem;
        if (auto font = TtfFont::OpenFile(faces[i].file, faces[i].index, points, dpi, problem)) {
            chosen_ = i;
            return font;
        }
        tried += (tried.empty() ? "" : "; ") + problem;
    }
    failure_ = std::string("no dialog font: ") +
               (faces.empty()
                    ? "fontconfig knows neither " + std::string(kDialogFontFamily) +
                          " nor any sans-serif face"
                    : "none of the faces that fontconfig offers for " +
                          std::string(kDialogFontFamily) + " or sans-serif opens (" + tried + ")") +
               "; the dialogs cannot be shown";
    say_(failure_);
    error = failure_;
    return nullptr;
}

}  // namespace terrix::platform
