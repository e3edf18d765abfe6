#pragma once
// The seed of a seeded pattern: at most 20 single-byte characters.

#include <array>
#include <cstddef>
#include <string_view>

namespace terrix {

struct SeedText {
    static constexpr std::size_t kMaxLength = 20;

    std::array<char, kMaxLength + 1> text{};  // NUL-terminated

    // Copies the bytes up to the first NUL, at most 20 of them.
    static SeedText FromBytes(std::string_view bytes);

    std::size_t length() const;
    std::string_view view() const { return {text.data(), length()}; }
};

}  // namespace terrix
