#pragma once

// The font source of the programs on the desktop: the dialog font from the face that the
// system's fontconfig offers (DialogFontCandidates), wherever the system keeps its fonts. When no
// face it offers opens, the source says so in one line, once, and every Open fails with it: the
// program runs on without dialogs, as without any font.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/FontQuery.h"
#include "platform/gdi/FontSource.h"

namespace terrix::platform {

class FontconfigFontSource final : public FontSource {
  public:
    // Asks the system's fontconfig; the line goes to stderr after `programName` and a colon.
    explicit FontconfigFontSource(std::string programName);
    // Asks `query`; `say` is handed the line.
    FontconfigFontSource(std::unique_ptr<FontQuery> query,
                         std::function<void(const std::string&)> say);

    std::unique_ptr<Font> Open(int points, int dpi, std::string& error) const override;

  private:
    // Asked once, at the first Open; the query is let go then.
    const std::vector<FontFace>& Candidates() const;

    mutable std::unique_ptr<FontQuery> query_;
    std::function<void(const std::string&)> say_;
    mutable std::optional<std::vector<FontFace>> candidates_;
    // The candidate that opened first: every density after it uses the same face.
    mutable std::optional<std::size_t> chosen_;
    mutable std::string failure_;  // the line said, once said
};

}  // namespace terrix::platform
