#pragma once

// A program's resources: its string table, its dialog templates and its icons, each found by
// name as the program's code asks for them ("patterns" finds the template named "PATTERNS").

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/StringTable.h"

namespace terrix::platform {

struct DialogTemplate;  // platform/dialogs/DialogTemplate.h

// One icon as PNG pictures of several sizes (16 to 256 pixels square, say).
struct IconResource {
    std::string_view name;
    std::vector<std::span<const std::uint8_t>> pngs;
};

struct Resources {
    const StringTable* strings = nullptr;
    std::vector<std::pair<std::string_view, const DialogTemplate*>> dialogs;
    std::vector<IconResource> icons;

    // Null when there is none of that name; names are compared without regard to case.
    const DialogTemplate* FindDialog(std::string_view name) const;
    const IconResource* FindIcon(std::string_view name) const;
};

}  // namespace terrix::platform
