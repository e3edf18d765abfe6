/*
 * Cuts raw bytes to a NUL-terminated seed and measures it.
 */
#include "engine/generators/SeedText.h"

#include <algorithm>

namespace terrix {

SeedText SeedText::FromBytes(std::string_view bytes) {
    SeedText seed;
    // Without a NUL, find gives npos, the largest size_t, so another bound wins.
    const std::size_t end = std::min({bytes.find('\0'), bytes.size(), kMaxLength});
    std::copy_n(bytes.begin(), end, seed.text.begin());
    return seed;
}

std::size_t SeedText::length() const {
    return static_cast<std::size_t>(std::find(text.begin(), text.end() - 1, '\0') - text.begin());
}

}  // namespace terrix
