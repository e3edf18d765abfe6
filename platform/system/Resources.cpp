/*
 * Looks up dialogs and icons by walking their lists in order, so the first of several equal names
 * wins.
 */
#include "platform/system/Resources.h"

#include <algorithm>

namespace terrix::platform {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    // Folds only ASCII letters, whatever the locale: 'A' (65) becomes 'a' (97).
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

const DialogTemplate* Resources::FindDialog(std::string_view name) const {
    for (const auto& [n, t] : dialogs) {
        if (SameName(n, name)) {
            return t;
        }
    }
    return nullptr;
}

const IconResource* Resources::FindIcon(std::string_view name) const {
    for (const IconResource& icon : icons) {
        if (SameName(icon.name, name)) {
            return &icon;
        }
    }
    return nullptr;
}

}  // namespace terrix::platform
