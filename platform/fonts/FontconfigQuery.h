#pragma once

// The font query answered by the system's fontconfig: its configuration (FONTCONFIG_FILE, or the
// system's own) and the fonts of the folders it names, loaded when the query is made and let go
// with it, so that the library holds nothing of ours between queries.

#include "platform/fonts/FontQuery.h"

struct _FcConfig;  // fontconfig's configuration, named as fontconfig declares it

namespace terrix::platform {

class FontconfigQuery final : public FontQuery {
  public:
    FontconfigQuery();
    ~FontconfigQuery() override;
    FontconfigQuery(const FontconfigQuery&) = delete;
    FontconfigQuery& operator=(const FontconfigQuery&) = delete;

    std::optional<FontFace> BestMatch(std::string_view pattern) const override;

  private:
    _FcConfig* config_;  // nothing when the configuration cannot be loaded
};

}  // namespace terrix::platform
